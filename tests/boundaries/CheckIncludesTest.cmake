# Runs the include check over the small tree in fixture/ with several sets of rules and
# checks what it reports:  cmake -DCHECK=<check> -DFIXTURE=<tree> -DWORK=<folder> -P ...
file(MAKE_DIRECTORY "${WORK}")
set(failures "")

# check_case(<name> <expected exit: 0 or 1> <rules> <text expected in the report>... NOT <text not expected>...)
function(check_case name expect_failure rules)
  set(rules_file "${WORK}/${name}.txt")
  string(REPLACE ";" "\n" rules_text "${rules}")
  file(WRITE "${rules_file}" "${rules_text}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${FIXTURE} -DRULES=${rules_file} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(problems "")
  if(expect_failure AND rc EQUAL 0)
    string(APPEND problems " passed but should fail;")
  elseif(NOT expect_failure AND NOT rc EQUAL 0)
    string(APPEND problems " failed but should pass;")
  endif()
  set(negate FALSE)
  foreach(text IN LISTS ARGN)
    if(text STREQUAL "NOT")
      set(negate TRUE)
      continue()
    endif()
    string(FIND "${out}" "${text}" at)
    if(NOT negate AND at EQUAL -1)
      string(APPEND problems " does not say '${text}';")
    elseif(negate AND NOT at EQUAL -1)
      string(APPEND problems " wrongly says '${text}';")
    endif()
  endforeach()
  if(problems)
    set(failures "${failures}\n${name}:${problems}\n--- report ---\n${out}" PARENT_SCOPE)
  endif()
endfunction()

set(kernel "core|platform/,core/")
set(beta "beta|platform/,core/,beta/")

# A private header of another module, and the kernel including a module, are named with
# file and include; the allowed includes are not.
check_case(private_include 1 "${kernel};${beta};alpha|platform/,core/,alpha/,beta/Public.h"
  "alpha/Bad.cpp: includes \"beta/Private.h\"" "core/Leak.h: includes \"alpha/Own.h\""
  NOT "alpha/Good.cpp" "alpha/Own.h\", which alpha")
# A public header of a module that is not declared is refused too.
check_case(undeclared_public_header 1 "${beta};alpha|platform/,core/,alpha/"
  "alpha/Good.cpp: includes \"beta/Public.h\"" "alpha/Bad.cpp: includes \"beta/Private.h\"")
# The angle form is read too; headers from outside the tree are not checked.
check_case(angle_include 1 "${beta};alpha|platform/,core/,alpha/,beta/Public.h"
  "alpha/Angle.cpp: includes <beta/Private.h>" NOT "QString" "gtest")
# A test folder and a benchmark file are checked against what they declare: the tested module
# whole, the others' public headers.
check_case(tests_and_benchmarks 1
  "tests/alpha|platform/,core/,tests/,alpha/,beta/Public.h;bench/beta_bench.cpp|platform/,core/,bench/,beta/,alpha/Public.h"
  "tests/alpha/AlphaTest.cpp: includes \"beta/Private.h\"" "bench/beta_bench.cpp: includes <alpha/Own.h>"
  NOT "alpha/Own.h\", which tests" "Fixture.h" "<beta/Private.h>, which bench")
# Folders that keep to their rules pass.
check_case(clean_tree 0 "${beta}")

if(failures)
  message(FATAL_ERROR "The include check misreported:${failures}")
endif()
message(STATUS "The include check reports every crossing and passes a clean tree.")
