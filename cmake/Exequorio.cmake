# Helpers shared by every folder of the project.

set(EXQ_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
                 -Woverloaded-virtual -Wno-unused-parameter)

# exq_add_module(<name> SOURCES ...)
# A subsystem module: an OBJECT library whose objects are linked into the program and into
# every test, so that its static registrations (migrations, procedures, views, screens) run.
function(exq_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${EXQ_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  get_property(platform_libs GLOBAL PROPERTY EXQ_PLATFORM_LIBS)
  target_link_libraries(${name} PUBLIC exq_platform ${platform_libs} ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM exq_platform)
  set_property(GLOBAL APPEND PROPERTY EXQ_MODULES ${name})
endfunction()

# exq_all_modules(<out-var>): the module targets added so far.
function(exq_all_modules out)
  get_property(mods GLOBAL PROPERTY EXQ_MODULES)
  set(${out} ${mods} PARENT_SCOPE)
endfunction()

# exq_add_gtest(<name> SOURCES ... [LABELS ...])
# A GoogleTest program linked with the platform and every module, run by CTest one test
# case at a time. GUI tests run offscreen; database tests read EXQ_TEST_PG (see tests/README).
function(exq_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LABELS;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${EXQ_WARNINGS})
  exq_all_modules(mods)
  target_link_libraries(${name} PRIVATE ${mods} exq_test_support ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM exq_platform)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${ARG_LABELS}")
endfunction()
