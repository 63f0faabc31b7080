# Run by CTest before the tests (each test folder's TEST_INCLUDE_FILES): lists a test program's
# cases with --gtest_list_tests and writes one CTest test per group of cases, run in one process
# with --gtest_filter. A group is a suite ("Suite.*") or, for a suite that runs on both engines,
# the suite on one engine ("Engines/Suite.*/PostgreSQL"). A process per case would pay the
# program's start (the loader, the QApplication) and a PostgreSQL admin connection for every case.
# Suites named in CASES keep a process per case.

# CTest reads its test files with no policies set: the function keeps those it was written for.
cmake_policy(PUSH)
cmake_policy(VERSION 3.20)

# exq_write_test_groups(PROGRAM <file> LIST <out file> FOLDER <dir> DISCOVERY_TIMEOUT <s>
#                       TIMEOUT <s> [CASES <suite>...] [LABELS <label>...] [ENVIRONMENT <var=value>...])
# TIMEOUT is each test's (a group of a hundred database cases takes minutes on a busy machine).
function(exq_write_test_groups)
  cmake_parse_arguments(ARG "" "PROGRAM;LIST;FOLDER;DISCOVERY_TIMEOUT;TIMEOUT" "CASES;LABELS;ENVIRONMENT" ${ARGN})
  execute_process(
    COMMAND "${ARG_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${ARG_FOLDER}"
    TIMEOUT ${ARG_DISCOVERY_TIMEOUT}
    OUTPUT_VARIABLE output
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${ARG_PROGRAM} failed (${result}):\n${output}")
  endif()

  # A group whose every case skipped (a server's cases without the server) ends with the code
  # CTest counts as skipped (tests/support/TestMain.cpp); a group with one case run passes or
  # fails by it, its skipped cases listed in its output.
  set(properties "WORKING_DIRECTORY [==[${ARG_FOLDER}]==] TIMEOUT ${ARG_TIMEOUT} SKIP_RETURN_CODE 77")
  list(APPEND ARG_ENVIRONMENT "EXQ_TEST_ALL_SKIPPED_EXIT=77")
  string(APPEND properties " ENVIRONMENT [==[${ARG_ENVIRONMENT}]==]")
  if(ARG_LABELS)
    string(APPEND properties " LABELS [==[${ARG_LABELS}]==]")
  endif()

  # The value a case runs with, and a typed suite's type, follow a '#' (and may hold brackets,
  # which would join lines in a CMake list).
  string(REGEX REPLACE " *#[^\n]*" "" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(groups "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "^[^/]*/" "" bare_suite "${suite}")
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
      set(case "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_" OR case MATCHES "^DISABLED_")
        continue()
      endif()
      if(bare_suite IN_LIST ARG_CASES OR suite IN_LIST ARG_CASES)
        set(group "${suite}.${case}")
      elseif(case MATCHES "/(SQLite|PostgreSQL)$")
        set(group "${suite}.*/${CMAKE_MATCH_1}")
      else()
        set(group "${suite}.*")
      endif()
      if(NOT group IN_LIST groups)
        list(APPEND groups "${group}")
      endif()
    endif()
  endforeach()

  set(script "")
  foreach(group IN LISTS groups)
    string(APPEND script
      "add_test([==[${group}]==] [==[${ARG_PROGRAM}]==] [==[--gtest_filter=${group}]==])\n"
      "set_tests_properties([==[${group}]==] PROPERTIES ${properties})\n")
  endforeach()
  file(WRITE "${ARG_LIST}" "${script}")
endfunction()

cmake_policy(POP)
