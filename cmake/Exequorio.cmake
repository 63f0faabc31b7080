# Helpers shared by every folder of the project.

set(EXQ_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
                 -Woverloaded-virtual -Wno-unused-parameter)

# The kernel: every other module depends on it without saying so.
set(EXQ_KERNEL exq_core)

# exq_add_module(<name> [DEPENDS <module>...] SOURCES ... [LIBS ...])
# A subsystem module: an OBJECT library whose objects are linked into the program and into
# the tests of the modules that need it, so that its static registrations (migrations,
# procedures, views, screens) run. DEPENDS names the other modules (targets, e.g.
# exq_registries) whose public header <folder>/Public.h this one may include; the kernel
# (exq_core) and platform/ are always allowed. The include check enforces it.
function(exq_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${EXQ_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  get_property(platform_libs GLOBAL PROPERTY EXQ_PLATFORM_LIBS)
  set(deps ${ARG_DEPENDS})
  if(NOT name STREQUAL EXQ_KERNEL)
    list(REMOVE_ITEM deps ${EXQ_KERNEL})
    set(kernel ${EXQ_KERNEL})
  endif()
  target_link_libraries(${name} PUBLIC exq_platform ${platform_libs} ${kernel} ${deps} ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM exq_platform)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES EXQ_DEPENDS "${deps}" EXQ_FOLDER "${folder}")
  set_property(GLOBAL APPEND PROPERTY EXQ_MODULES ${name})
endfunction()

# exq_all_modules(<out-var>): the module targets added so far.
function(exq_all_modules out)
  get_property(mods GLOBAL PROPERTY EXQ_MODULES)
  set(${out} ${mods} PARENT_SCOPE)
endfunction()

# exq_module_closure(<out-var> <module>...): the modules given, the kernel, and every module
# they declare as dependencies, directly or not.
function(exq_module_closure out)
  set(result ${EXQ_KERNEL})
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending mod)
    if(NOT mod IN_LIST result)
      list(APPEND result ${mod})
    endif()
    get_target_property(deps ${mod} EXQ_DEPENDS)
    foreach(dep IN LISTS deps)
      if(NOT dep IN_LIST result AND NOT dep IN_LIST pending)
        list(APPEND pending ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# exq_write_include_rules(<file>): one line per module folder and per platform folder,
# "<folder>|<allowed prefix>,...", read by cmake/CheckIncludes.cmake.
function(exq_write_include_rules file)
  set(text "platform|platform/\n")
  exq_all_modules(mods)
  foreach(mod IN LISTS mods)
    get_target_property(folder ${mod} EXQ_FOLDER)
    set(allowed "platform/;core/;${folder}/")
    get_target_property(deps ${mod} EXQ_DEPENDS)
    foreach(dep IN LISTS deps)
      if(NOT TARGET ${dep})
        message(FATAL_ERROR "${mod} DEPENDS on ${dep}, which is not a module (exq_add_module).")
      endif()
      get_target_property(dep_folder ${dep} EXQ_FOLDER)
      list(APPEND allowed "${dep_folder}/Public.h")
    endforeach()
    if(mod STREQUAL EXQ_KERNEL)
      set(allowed "platform/;core/")
    endif()
    list(JOIN allowed "," allowed_text)
    string(APPEND text "${folder}|${allowed_text}\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${text}")
endfunction()

# exq_add_gtest(<name> [MODULE <module> | PROGRAM] SOURCES ... [LABELS ...] [LIBS ...])
# A GoogleTest program run by CTest one test case at a time, linked with the platform, the
# module it tests and only the modules that one declares. The module defaults to the one named
# by the test folder's first part (tests/registries/... tests exq_registries), else the kernel.
# PROGRAM links every module, for tests of what the whole program holds (the menu's screens).
# GUI tests run offscreen; database tests read EXQ_TEST_PG (see tests/README).
function(exq_add_gtest name)
  cmake_parse_arguments(ARG "PROGRAM" "MODULE" "SOURCES;LABELS;LIBS" ${ARGN})
  if(NOT ARG_MODULE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" area "${rel}")
    if(TARGET exq_${area})
      set(ARG_MODULE exq_${area})
    else()
      set(ARG_MODULE ${EXQ_KERNEL})
    endif()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${EXQ_WARNINGS})
  if(ARG_PROGRAM)
    exq_all_modules(mods)
  else()
    exq_module_closure(mods ${ARG_MODULE})
  endif()
  target_link_libraries(${name} PRIVATE ${mods} exq_test_support ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM exq_platform)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${ARG_LABELS}")
endfunction()
