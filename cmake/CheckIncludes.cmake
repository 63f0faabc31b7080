# Include boundaries: each module folder includes only platform/, the kernel (core/), its own
# files and the Public.h of the modules it declares (exq_add_module DEPENDS).
#   cmake -DROOT=<source folder> -DRULES=<rules file> -P CheckIncludes.cmake
# The rules file has one line per folder: "<folder>|<allowed prefix>,<allowed prefix>...".
# A quoted include without a folder (a generated .moc, a file beside it) is always allowed.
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
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  list(SORT sources)
  foreach(source IN LISTS sources)
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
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
        message("${source}: includes \"${included}\", which ${folder}/ may not include "
                "(allowed: ${allowed_text})")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) cross a module boundary. A module includes "
                      "platform/, core/, itself and the Public.h of the modules it lists in "
                      "exq_add_module(... DEPENDS ...).")
endif()
