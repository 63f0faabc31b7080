# Run by the build once a test program is linked, and by CTest before the tests for a program whose
# list is out of date (each test folder's TEST_INCLUDE_FILES): lists a test program's
# cases with --gtest_list_tests and writes one CTest test per group of cases, run in one process
# with --gtest_filter. A group is a suite ("Suite.*") or, for a suite that runs on both engines,
# the suite on one engine ("Engines/Suite.*/PostgreSQL"). A process per case would pay the
# program's start (the loader, the QApplication) and a PostgreSQL admin connection for every case.
# Small suites share a process as well: a program's suites on the same engine (or on none) are
# packed, in the program's order, into tests of up to kCasesPerTest cases, named by their joined
# filter ("Engines/A.*/SQLite:Engines/B.*/SQLite"); a larger suite runs alone. Nearly half of
# the suites have three cases or fewer, and a process start costs more CPU than most of them.
# Suites named in CASES keep a process per case.
# COSTS gives the seconds of the groups known to be long ("Suite/PostgreSQL=55", "Suite=20" for a
# suite on no engine, "Suite.Case=40" or "Suite.Case/PostgreSQL=40" for a case of CASES): such a
# group is a test of its own, and its COST makes CTest start it among the first even on a fresh
# clone, which has no times of an earlier run, instead of last, where it would make the run's tail.

# CTest reads its test files with no policies set: the function keeps those it was written for.
cmake_policy(PUSH)
cmake_policy(VERSION 3.20)

# exq_write_test_groups(PROGRAM <file> LIST <out file> FOLDER <dir> DISCOVERY_TIMEOUT <s>
#                       TIMEOUT <s> [CASES <suite>...] [COSTS <key>=<s>...] [LABELS <label>...]
#                       [ENVIRONMENT <var=value>...])
# TIMEOUT is each test's (a group of a hundred database cases takes minutes on a busy machine).
function(exq_write_test_groups)
  cmake_parse_arguments(ARG "" "PROGRAM;LIST;FOLDER;DISCOVERY_TIMEOUT;TIMEOUT" "CASES;COSTS;LABELS;ENVIRONMENT"
                        ${ARGN})
  foreach(entry IN LISTS ARG_COSTS)
    if(NOT entry MATCHES "^(.+)=([0-9]+)$")
      message(FATAL_ERROR "A test cost is written <group>=<seconds>, not \"${entry}\"")
    endif()
    set("known_cost_${CMAKE_MATCH_1}" ${CMAKE_MATCH_2})
  endforeach()
  execute_process(
    COMMAND "${ARG_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${ARG_FOLDER}"
    TIMEOUT ${ARG_DISCOVERY_TIMEOUT}
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(APPEND output "${errors}")
    # At build time a program that cannot list its cases does not stop the build (it may be
    # built to be run in a debugger): the test run lists it again and fails with this text.
    if(EXQ_LISTING_AT_BUILD)
      file(REMOVE "${ARG_LIST}")
      message(WARNING "Listing the cases of ${ARG_PROGRAM} failed (${result}):\n${output}")
      return()
    endif()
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
  # Each group with its number of cases (cases_<index in groups>) and what it may share a
  # process with: the suites on its engine, the suites on none, or nothing (a case of CASES).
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
        set(kind alone)
        set(cost_key "${bare_suite}.${case}")
      elseif(case MATCHES "/(SQLite|PostgreSQL)$")
        set(group "${suite}.*/${CMAKE_MATCH_1}")
        set(kind "${CMAKE_MATCH_1}")
        set(cost_key "${bare_suite}/${CMAKE_MATCH_1}")
      else()
        set(group "${suite}.*")
        set(kind plain)
        set(cost_key "${bare_suite}")
      endif()
      list(FIND groups "${group}" index)
      if(index EQUAL -1)
        list(LENGTH groups index)
        list(APPEND groups "${group}")
        set(cases_${index} 0)
        set(kind_${index} ${kind})
        set(cost_${index} 0)
        if(DEFINED "known_cost_${cost_key}")
          set(cost_${index} ${known_cost_${cost_key}})
        endif()
      endif()
      math(EXPR cases_${index} "${cases_${index}} + 1")
    endif()
  endforeach()

  set(kCasesPerTest 12)
  set(script "")
  foreach(kind IN ITEMS plain SQLite PostgreSQL)
    set(pack_${kind} "")
    set(pack_cases_${kind} 0)
    set(pack_cost_${kind} 0)
  endforeach()
  set(index 0)
  foreach(group IN LISTS groups)
    set(kind ${kind_${index}})
    set(cases ${cases_${index}})
    set(cost ${cost_${index}})
    math(EXPR index "${index} + 1")
    # A group known to be long runs alone: packed, it would make its pack's test longer still.
    if(kind STREQUAL "alone" OR cost GREATER 0)
      _exq_add_test_group(script "${group}" ${cost})
      continue()
    endif()
    math(EXPR together "${pack_cases_${kind}} + ${cases}")
    if(together GREATER kCasesPerTest AND NOT pack_${kind} STREQUAL "")
      _exq_add_test_group(script "${pack_${kind}}" ${pack_cost_${kind}})
      set(pack_${kind} "")
      set(pack_cost_${kind} 0)
      set(together ${cases})
    endif()
    math(EXPR pack_cost_${kind} "${pack_cost_${kind}} + ${cost}")
    if(pack_${kind} STREQUAL "")
      set(pack_${kind} "${group}")
    else()
      string(APPEND pack_${kind} ":${group}")
    endif()
    set(pack_cases_${kind} ${together})
  endforeach()
  foreach(kind IN ITEMS plain SQLite PostgreSQL)
    if(NOT pack_${kind} STREQUAL "")
      _exq_add_test_group(script "${pack_${kind}}" ${pack_cost_${kind}})
    endif()
  endforeach()
  file(WRITE "${ARG_LIST}" "${script}")
endfunction()

# Appends to the variable `out` the CTest test that runs the cases `filter` selects, named by it
# (with the properties of the calling function, and COST `cost` when it is known).
macro(_exq_add_test_group out filter cost)
  string(APPEND ${out}
    "add_test([==[${filter}]==] [==[${ARG_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${filter}]==] PROPERTIES ${properties})\n")
  if(${cost} GREATER 0)
    string(APPEND ${out} "set_tests_properties([==[${filter}]==] PROPERTIES COST ${cost})\n")
  endif()
endmacro()

cmake_policy(POP)
