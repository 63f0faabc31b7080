# Table homes: each table is created and altered by one module only, and only in its schema
# files (a schema/ folder, or a file named *Schema.cpp where a module has no such folder).
#   cmake -DROOT=<source folder> -DFOLDERS=<file> -P CheckTableHomes.cmake
# The folders file names one module folder a line. The check reads the SQL text of every .cpp
# and .h below them: CREATE TABLE, ALTER TABLE and DROP TABLE with a written name (names built
# at run time are not seen). Names compare without regard to case, as PostgreSQL folds them.
# Prints each table that two modules touch with the files, each statement outside a schema
# file, and fails when there is one.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT FOLDERS)
  message(FATAL_ERROR "usage: cmake -DROOT=<folder> -DFOLDERS=<file> -P CheckTableHomes.cmake")
endif()

file(STRINGS "${FOLDERS}" folders)
set(tables "")
set(problems 0)
foreach(folder IN LISTS folders)
  if(folder STREQUAL "")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  list(SORT sources)
  foreach(source IN LISTS sources)
    # Comment lines may name a table in passing; only code counts.
    file(STRINGS "${ROOT}/${source}" lines REGEX "(CREATE|ALTER|DROP)[ \t]+TABLE")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*//")
        continue()
      endif()
      string(REGEX MATCHALL "(CREATE|ALTER|DROP)[ \t]+TABLE[ \t]+(IF[ \t]+(NOT[ \t]+)?EXISTS[ \t]+)?[A-Za-z_][A-Za-z0-9_.]*"
             statements "${line}")
      foreach(statement IN LISTS statements)
        string(REGEX REPLACE "^.*[ \t]" "" table "${statement}")
        string(TOLOWER "${table}" key)
        string(MAKE_C_IDENTIFIER "${key}" var)
        if(NOT DEFINED modules_${var})
          list(APPEND tables "${var}")
          set(name_${var} "${table}")
          set(modules_${var} "")
          set(files_${var} "")
        endif()
        if(NOT folder IN_LIST modules_${var})
          list(APPEND modules_${var} "${folder}")
        endif()
        if(NOT source IN_LIST files_${var})
          list(APPEND files_${var} "${source}")
        endif()
        if(NOT source MATCHES "(^|/)schema/" AND NOT source MATCHES "Schema\\.cpp$")
          message("${source}: ${statement} outside the module's schema files")
          math(EXPR problems "${problems} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

foreach(var IN LISTS tables)
  list(LENGTH modules_${var} n)
  if(n GREATER 1)
    list(JOIN modules_${var} ", " modules_text)
    list(JOIN files_${var} ", " files_text)
    message("Table ${name_${var}} is created or altered by ${n} modules (${modules_text}): ${files_text}")
    math(EXPR problems "${problems} + 1")
  endif()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "${problems} table home problem(s). Each table is created and altered only in the "
                      "schema files of the module that owns it (docs/ARCHITECTURE.md, \"Table homes\").")
endif()
list(LENGTH tables n)
message(STATUS "${n} tables, each with one home.")
