# Runs the include check over the small tree in fixture/ with several sets of rules and
# checks what it reports:  cmake -DCHECK=<check> -DFIXTURE=<tree> -DWORK=<folder> -P ...
set(INPUT RULES)
include(${CMAKE_CURRENT_LIST_DIR}/CheckCases.cmake)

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
