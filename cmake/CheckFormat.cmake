# Formatting: every C++ file of the tree against .clang-format, with the clang-format version
# the install script pins (scripts/install-deps.sh).
#   cmake -DCLANG_FORMAT=<program> -DROOT=<source folder> [-DFIX=ON] -P CheckFormat.cmake
# Without FIX: names each file that differs and fails when there is one.
# With FIX: rewrites the files that differ, in place (scripts/format.sh).
if(NOT CLANG_FORMAT OR NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DCLANG_FORMAT=<program> -DROOT=<folder> [-DFIX=ON] -P CheckFormat.cmake")
endif()

# The version is part of the rule: another clang-format lays some constructs out differently.
set(pinned_major 14)
execute_process(COMMAND "${CLANG_FORMAT}" --version OUTPUT_VARIABLE version_text RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT version_text MATCHES "version ([0-9]+)\\.")
  message(FATAL_ERROR "${CLANG_FORMAT} cannot be run; scripts/install-deps.sh installs clang-format-${pinned_major}.")
endif()
if(NOT CMAKE_MATCH_1 EQUAL pinned_major)
  message(FATAL_ERROR "${CLANG_FORMAT} is version ${CMAKE_MATCH_1}; the tree is formatted with ${pinned_major}.")
endif()

# Every top-level folder but build folders and hidden ones (version control, CI).
file(GLOB top RELATIVE "${ROOT}" "${ROOT}/*")
set(sources "")
foreach(entry IN LISTS top)
  if(NOT IS_DIRECTORY "${ROOT}/${entry}" OR entry MATCHES "^(build.*|\\..*)$")
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${entry}/*.cpp" "${ROOT}/${entry}/*.h")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)
list(LENGTH sources checked)

# One clang-format run over every file: it reports each difference as "<file>:<line>:...".
execute_process(COMMAND "${CLANG_FORMAT}" --style=file --dry-run --Werror ${sources}
                WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE rc ERROR_VARIABLE report OUTPUT_QUIET)
if(rc EQUAL 0)
  message(STATUS "${checked} C++ files match .clang-format.")
  return()
endif()

string(REGEX MATCHALL "[^\n:]+\\.(cpp|h):[0-9]+:[0-9]+: (error|warning)" hits "${report}")
set(differ "")
foreach(hit IN LISTS hits)
  string(REGEX REPLACE ":[0-9]+:[0-9]+: (error|warning)$" "" file "${hit}")
  list(APPEND differ "${file}")
endforeach()
list(REMOVE_DUPLICATES differ)
list(LENGTH differ n)
if(n EQUAL 0)
  message(FATAL_ERROR "clang-format failed:\n${report}")
endif()

if(FIX)
  execute_process(COMMAND "${CLANG_FORMAT}" --style=file -i ${differ} WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "clang-format could not rewrite the files.")
  endif()
  message(STATUS "Formatted ${n} of ${checked} C++ files.")
  return()
endif()

string(REPLACE ";" "\n  " names "${differ}")
message(FATAL_ERROR "${n} of ${checked} C++ files differ from .clang-format:\n  ${names}\n"
                    "Format them with scripts/format.sh (or ${CLANG_FORMAT} -i <file>).")
