# Include boundaries: each module folder includes only platform/, the kernel (core/), its own
# files and the Public.h of the modules it declares (exq_add_module DEPENDS); the program block,
# the tests and the benchmarks only what they declare (see exq_write_include_rules).
#   cmake -DROOT=<source folder> -DRULES=<rules file> -P CheckIncludes.cmake
# The rules file has one line per folder or file: "<folder or file>|<allowed prefix>,...".
# Both include forms are read: "..." and <...> alike. An include without a folder (a generated
# .moc, a file beside it) is always allowed, and so is a <...> include whose first folder is
# not one of the tree's (Qt, the C++ library, OpenSSL...).
# Prints each offending file, line and include, and fails when there is one.
if(NOT ROOT OR NOT RULES)
  message(FATAL_ERROR "usage: cmake -DROOT=<folder> -DRULES=<file> -P CheckIncludes.cmake")
endif()

file(STRINGS "${RULES}" rules)
set(violations 0)
foreach(rule IN LISTS rules)
  if(NOT rule MATCHES "^([^|]+)\\|(.*)$")
    continue()
  endif()
  set(folder "${CMAKE_MATCH_1}")
  set(allowed_text "${CMAKE_MATCH_2}")
  string(REPLACE "," ";" allowed "${allowed_text}")
  if(IS_DIRECTORY "${ROOT}/${folder}")
    file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  elseif(EXISTS "${ROOT}/${folder}")
    set(sources "${folder}")
  else()
    set(sources "")
  endif()
  list(SORT sources)
  foreach(source IN LISTS sources)
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(included "${CMAKE_MATCH_1}")
        set(shown "\"${included}\"")
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
        set(included "${CMAKE_MATCH_1}")
        set(shown "<${included}>")
        string(REGEX REPLACE "/.*$" "" top "${included}")
        if(NOT included MATCHES "/" OR NOT IS_DIRECTORY "${ROOT}/${top}")
          continue()
        endif()
      else()
        continue()
      endif()
      if(NOT included MATCHES "/")
        continue()
      endif()
      set(ok FALSE)
      foreach(prefix IN LISTS allowed)
        string(LENGTH "${prefix}" n)
        string(SUBSTRING "${included}" 0 ${n} head)
        if(head STREQUAL prefix)
          set(ok TRUE)
          break()
        endif()
      endforeach()
      if(NOT ok)
        message("${source}: includes ${shown}, which ${folder} may not include "
                "(allowed: ${allowed_text})")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) cross a module boundary. A module includes "
                      "platform/, core/, itself and the Public.h of the modules it lists in "
                      "exq_add_module(... DEPENDS ...); a test or benchmark the whole folder of "
                      "the module it tests and the Public.h of the modules it links.")
endif()
