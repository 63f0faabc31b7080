# Helpers shared by every folder of the project.

set(EXQ_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
                 -Woverloaded-virtual -Wno-unused-parameter)

# A clean build has no warning; a new one stops the build where it appears instead of scrolling
# by unread. Off only to try another compiler whose warnings differ.
option(EXQ_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ON)
if(EXQ_WARNINGS_AS_ERRORS)
  list(APPEND EXQ_WARNINGS -Werror)
endif()

# The kernel: every other module depends on it without saying so.
set(EXQ_KERNEL exq_core)

# The module map, lowest level first: a module's DEPENDS name modules of lower levels only, and
# the modules of one level stand apart. A lower module reaches a higher one only through the
# screen table, a registration the higher one fills at start-up, or SQL. The shell stands on
# the kernel beside the subsystems, and the program links them all. docs/ARCHITECTURE.md shows
# the same map; exq_check_module_map() keeps it.
set(EXQ_MODULE_MAP
  exq_core
  exq_contracts
  exq_registries
  exq_bank_collection
  "exq_supervision,exq_commissions"
  exq_service_orders
  exq_sales
  exq_ceremonial
  "exq_reports_orders,exq_reports_finance")
set(EXQ_BESIDE_THE_MAP exq_shell)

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
  exq_unity_build(${name})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES EXQ_DEPENDS "${deps}" EXQ_FOLDER "${folder}")
  set_property(GLOBAL APPEND PROPERTY EXQ_MODULES ${name})
endfunction()

# exq_all_modules(<out-var>): the module targets added so far.
function(exq_all_modules out)
  get_property(mods GLOBAL PROPERTY EXQ_MODULES)
  set(${out} ${mods} PARENT_SCOPE)
endfunction()

# exq_check_module_map(): fails the configuration when a module is not on the map or declares
# a module of its own level or above (the shell: anything but the kernel).
function(exq_check_module_map)
  set(level 0)
  foreach(entry IN LISTS EXQ_MODULE_MAP)
    string(REPLACE "," ";" members "${entry}")
    foreach(member IN LISTS members)
      set(level_of_${member} ${level})
    endforeach()
    math(EXPR level "${level} + 1")
  endforeach()
  exq_all_modules(mods)
  set(problems "")
  foreach(mod IN LISTS mods)
    get_target_property(deps ${mod} EXQ_DEPENDS)
    if(mod IN_LIST EXQ_BESIDE_THE_MAP)
      foreach(dep IN LISTS deps)
        string(APPEND problems "\n  ${mod} stands on the kernel alone but DEPENDS on ${dep}")
      endforeach()
      continue()
    endif()
    if(NOT DEFINED level_of_${mod})
      string(APPEND problems "\n  ${mod} is not on the module map")
      continue()
    endif()
    foreach(dep IN LISTS deps)
      if(NOT DEFINED level_of_${dep} OR NOT level_of_${dep} LESS level_of_${mod})
        string(APPEND problems "\n  ${mod} DEPENDS on ${dep}, which is not below it on the module map")
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "Module dependencies must point down the module map (EXQ_MODULE_MAP in "
                        "cmake/Exequorio.cmake, docs/ARCHITECTURE.md):${problems}")
  endif()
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

# exq_allow_includes(<folder or file> <allowed prefix>...): what a folder or file outside the
# modules (the program block, a test folder, a benchmark) may include; added to the include
# rules. Called again for the same folder, it allows the union.
function(exq_allow_includes subject)
  string(MAKE_C_IDENTIFIER "${subject}" id)
  get_property(subjects GLOBAL PROPERTY EXQ_INCLUDE_SUBJECTS)
  if(NOT subject IN_LIST subjects)
    set_property(GLOBAL APPEND PROPERTY EXQ_INCLUDE_SUBJECTS "${subject}")
  endif()
  set_property(GLOBAL APPEND PROPERTY EXQ_INCLUDE_ALLOWED_${id} ${ARGN})
endfunction()

# exq_public_headers(<out-var> <module>...): "<folder>/Public.h" of each module given.
function(exq_public_headers out)
  set(result "")
  foreach(mod IN LISTS ARGN)
    get_target_property(folder ${mod} EXQ_FOLDER)
    if(folder)
      list(APPEND result "${folder}/Public.h")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# exq_write_include_rules(<file>): one line per module folder, per platform folder and per
# folder or file given to exq_allow_includes, "<folder or file>|<allowed prefix>,...", read by
# cmake/CheckIncludes.cmake. Deferred to the end of the configuration, when every test and
# benchmark has declared what it may include.
function(exq_write_include_rules file)
  # A deferred call reads its arguments when it runs: the path is written into it now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL exq_write_include_rules_now [[${file}]])")
endfunction()

function(exq_write_include_rules_now file)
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
  get_property(subjects GLOBAL PROPERTY EXQ_INCLUDE_SUBJECTS)
  foreach(subject IN LISTS subjects)
    string(MAKE_C_IDENTIFIER "${subject}" id)
    get_property(allowed GLOBAL PROPERTY EXQ_INCLUDE_ALLOWED_${id})
    list(REMOVE_DUPLICATES allowed)
    list(JOIN allowed "," allowed_text)
    string(APPEND text "${subject}|${allowed_text}\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${text}")
endfunction()

# exq_write_module_folders(<file>): the folder of every module, one a line, read by
# cmake/CheckTableHomes.cmake.
function(exq_write_module_folders file)
  set(text "")
  exq_all_modules(mods)
  foreach(mod IN LISTS mods)
    get_target_property(folder ${mod} EXQ_FOLDER)
    string(APPEND text "${folder}\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${text}")
endfunction()

# exq_add_bench(<name> [MODULE <module>] [ACROSS <module>...] [LIBS ...]): the benchmark program
# bench_<name> from bench/<name>.cpp, linked with every module and built by the target `benchmarks`.
# It includes the whole folder of the module it measures, the public headers of the others and
# bench/'s own helpers. ACROSS names further modules whose screens it drives from inside, for a
# benchmark of one kind of work over several modules' screens (the report previews).
function(exq_add_bench name)
  cmake_parse_arguments(ARG "" "MODULE" "LIBS;ACROSS" ${ARGN})
  add_executable(bench_${name} EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  add_dependencies(benchmarks bench_${name})
  target_compile_options(bench_${name} PRIVATE ${EXQ_WARNINGS})
  exq_all_modules(mods)
  target_link_libraries(bench_${name} PRIVATE ${mods} ${ARG_LIBS})
  set(module_folder "")
  if(ARG_MODULE)
    get_target_property(module_folder ${ARG_MODULE} EXQ_FOLDER)
    set(module_folder "${module_folder}/")
  endif()
  foreach(across ${ARG_ACROSS})
    get_target_property(across_folder ${across} EXQ_FOLDER)
    list(APPEND module_folder "${across_folder}/")
  endforeach()
  exq_public_headers(public_headers ${mods})
  exq_allow_includes(bench/${name}.cpp platform/ core/ bench/ ${module_folder} ${public_headers})
endfunction()

# What every precompiled header holds: the platform's (which every module reuses) and the test
# programs' own (exq_test_header).
set(EXQ_PRECOMPILED_HEADERS
  <QtCore/QString> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QList> <QtCore/QHash>
  <QtSql/QSqlDatabase> <QtSql/QSqlQuery> <QtWidgets/QWidget> <functional> <memory> <vector>)

# exq_pch_checksum(<target>): the target that makes a precompiled header writes its checksum
# beside it (cmake/pch-checksum.sh), which spares ccache reading the whole header on each compile
# that uses it.
function(exq_pch_checksum target)
  if(CCACHE_PROGRAM)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
                 ${EXQ_COMPILE_ENVIRONMENT} ${PROJECT_SOURCE_DIR}/cmake/pch-checksum.sh ${CCACHE_PROGRAM})
  endif()
endfunction()

# exq_empty_mocs_without_pch(<target> <source>...): AUTOMOC gives every Qt target a
# mocs_compilation.cpp, an empty one when no source (nor the header beside a .cpp) declares
# Q_OBJECT, Q_GADGET or Q_NAMESPACE. Compiled with the precompiled header, even the empty file
# loads the whole header and instantiates its pending templates (about three CPU seconds);
# without it, a tenth of a second. Nearly every test program is such a target.
function(exq_empty_mocs_without_pch target)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REGEX REPLACE "\\.cpp$" ".h" header "${path}")
    foreach(file IN ITEMS "${path}" "${header}")
      if(EXISTS "${file}")
        file(STRINGS "${file}" moc_lines REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(moc_lines)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                              TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# exq_moc_own_includes(): every target's AUTOMOC runs the meta-object compiler through
# cmake/moc-own-includes.sh.in, which gives it only this tree's include folders (see there why).
# Set on every target at the end of the configuration, when all are known.
function(exq_moc_own_includes)
  get_target_property(EXQ_QT_MOC Qt6::moc LOCATION)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc-own-includes.sh.in ${PROJECT_BINARY_DIR}/moc-own-includes.sh
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL exq_moc_own_includes_in [[${PROJECT_SOURCE_DIR}]])")
endfunction()

function(exq_moc_own_includes_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE ${PROJECT_BINARY_DIR}/moc-own-includes.sh)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    exq_moc_own_includes_in(${subdir})
  endforeach()
endfunction()

# A test program's own files at -O0: about a quarter less compile time than -O1, and a third of
# -O2's, for code whose speed no one waits on (the modules it links stay at the build type's
# level; a test spends its time in them, the databases and the peers). The precompiled header
# made at the build type's level defines __OPTIMIZE__ and does not serve -O0 files: the tests
# have one of their own (exq_test_header, tests/CMakeLists.txt), made at their level.
set(EXQ_TEST_OPTIMIZATION $<$<CONFIG:Release>:-O0>)

set(EXQ_TEST_GROUPS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestGroups.cmake)
# Seconds a test (a group of cases) may run: the longest group, the embedded database's crash
# series, takes about two and a half minutes on a busy machine.
set(EXQ_TEST_GROUP_TIMEOUT 900)

# exq_add_gtest(<name> [MODULE <module> | PROGRAM] SOURCES ... [LABELS ...] [LIBS ...]
#               [CASE_PROCESSES <suite>...] [BATCH_SIZE <files>] [COSTS <group>=<seconds>...])
# A GoogleTest program run by CTest one suite (on one engine) per process, linked with the
# platform, the module it tests and only the modules that one declares. CASE_PROCESSES names the
# suites whose cases each need a process of their own (say why beside it). COSTS names the groups
# known to be long, with their seconds on a quiet machine (cmake/TestGroups.cmake). The module defaults to the one named
# by the test folder's first part (tests/registries/... tests exq_registries), else the kernel.
# PROGRAM links every module, for tests of what the whole program holds (the menu's screens).
# ACROSS names further modules whose screens the test drives from inside, for a test of one job
# that runs through several modules (the first day of a new deployment).
# BATCH_SIZE caps the files compiled together for a program whose files are heavy: its batches
# would otherwise be the build's longest units and run alone at its end.
# GUI tests run offscreen; database tests read EXQ_TEST_PG (see tests/README).
function(exq_add_gtest name)
  cmake_parse_arguments(ARG "PROGRAM" "MODULE;BATCH_SIZE" "SOURCES;LABELS;LIBS;CASE_PROCESSES;ACROSS;COSTS" ${ARGN})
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
  target_compile_options(${name} PRIVATE ${EXQ_WARNINGS} ${EXQ_TEST_OPTIMIZATION})
  if(ARG_PROGRAM)
    exq_all_modules(mods)
  else()
    exq_module_closure(mods ${ARG_MODULE})
  endif()
  target_link_libraries(${name} PRIVATE ${mods} exq_test_support ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM exq_test_header)
  exq_empty_mocs_without_pch(${name} ${ARG_SOURCES})
  if(NOT ARG_BATCH_SIZE)
    set(ARG_BATCH_SIZE ${EXQ_TEST_UNITY_BATCH_SIZE})
  endif()
  set_target_properties(${name} PROPERTIES EXQ_UNITY_BATCH_SIZE ${ARG_BATCH_SIZE})
  exq_unity_build(${name})
  # The test's folder includes the whole folder of the module it tests, the public headers of
  # the modules it links, and the tests' own helpers.
  file(RELATIVE_PATH test_folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(module_folder "")
  if(TARGET ${ARG_MODULE})
    get_target_property(module_folder ${ARG_MODULE} EXQ_FOLDER)
  endif()
  if(module_folder)
    set(module_folder "${module_folder}/")
  else()
    set(module_folder "")
  endif()
  foreach(across ${ARG_ACROSS})
    get_target_property(across_folder ${across} EXQ_FOLDER)
    list(APPEND module_folder "${across_folder}/")
  endforeach()
  exq_public_headers(public_headers ${mods})
  exq_allow_includes(${test_folder} platform/ core/ tests/ ${module_folder} ${public_headers})
  exq_add_test_groups(${name} LABELS ${ARG_LABELS} CASES ${ARG_CASE_PROCESSES} COSTS ${ARG_COSTS})
endfunction()

# exq_add_test_groups(<program> [LABELS <label>...] [CASES <suite>...] [COSTS <group>=<s>...]): the program's tests for
# CTest, one per suite (and engine) or pack of small suites, as cmake/TestGroups.cmake writes
# them. The build lists a program's cases as soon as it is linked, many programs at once beside
# the compiler; listed at the test run's start, one program after another, they kept every core
# but one waiting for 10-15 s on a fresh clone. The test run lists again only a program whose
# list is older than the program, this folder's test file or that script (the program built by
# hand outside the build, a list the build could not write), with a longer wait than CTest's
# default five seconds: on a busy machine one late list once stopped the whole run.
function(exq_add_test_groups name)
  cmake_parse_arguments(ARG "" "" "LABELS;CASES;COSTS" ${ARGN})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  set(list_file "${base}_groups.cmake")
  set(lister "${base}_groups_list.cmake")
  string(CONCAT lister_content
    "include([==[${EXQ_TEST_GROUPS_SCRIPT}]==])\n"
    "exq_write_test_groups(PROGRAM [==[$<TARGET_FILE:${name}>]==] LIST [==[${list_file}]==]\n"
    "  FOLDER [==[${CMAKE_CURRENT_BINARY_DIR}]==] DISCOVERY_TIMEOUT 120 TIMEOUT ${EXQ_TEST_GROUP_TIMEOUT}\n"
    "  CASES [==[${ARG_CASES}]==] COSTS [==[${ARG_COSTS}]==] LABELS [==[${ARG_LABELS}]==]\n"
    "  ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  file(GENERATE OUTPUT "${lister}" CONTENT "${lister_content}")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            ${CMAKE_COMMAND} -DEXQ_LISTING_AT_BUILD=ON -P "${lister}"
    VERBATIM)
  string(CONCAT content
    "if(EXISTS [==[$<TARGET_FILE:${name}>]==])\n"
    "  if(NOT EXISTS [==[${list_file}]==] OR\n"
    "     NOT [==[${list_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${name}>]==] OR\n"
    "     NOT [==[${list_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT [==[${list_file}]==] IS_NEWER_THAN [==[${EXQ_TEST_GROUPS_SCRIPT}]==])\n"
    "    include([==[${lister}]==])\n"
    "  endif()\n"
    "  include([==[${list_file}]==])\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_groups_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_groups_include.cmake")
endfunction()

# Batches: a module's files are compiled several to a translation unit. Nearly all of a file's
# compile time goes to the precompiled header and to Qt's templates that every file uses; a
# batch of files pays them once. The files of a batch are consecutive in the module's list,
# so their static registrations run in the same order as when compiled one by one. A file
# joins the current batch unless it defines, at namespace level, a name the batch already has
# (names in unnamed namespaces and statics clash in one translation unit); a file that defines
# a macro, has compile settings of its own or is written by the build is compiled alone. On by default;
# -DEXQ_UNITY_BUILD=OFF compiles file by file.
option(EXQ_UNITY_BUILD "Compile each module's files in batches" ON)
# -DEXQ_UNITY_EXPLAIN=ON prints, while configuring, each file that starts a new batch because of a
# name the batch already has, and that name: the names to rename when batches come out short.
option(EXQ_UNITY_EXPLAIN "Name the clashes that start new batches" OFF)
# Sixteen: the service orders' module took a fifth less CPU than with eight, and its largest
# batch compiles in about 20 CPU seconds, so a change to one screen still rebuilds in well under
# a minute.
set(EXQ_UNITY_BATCH_SIZE 16 CACHE STRING "Most files compiled together in one batch")
# A build folder configured while the default was 8 keeps that value in its cache: it takes the
# new default.
if(EXQ_UNITY_BATCH_SIZE EQUAL 8)
  set_property(CACHE EXQ_UNITY_BATCH_SIZE PROPERTY VALUE 16)
endif()
# A test program's files form one batch where their names allow: each translation unit pays the
# precompiled header's base of one to two CPU seconds, and a change to a test file rebuilds
# one test program, not the program a user starts. A target's property EXQ_UNITY_BATCH_SIZE
# overrides the size above.
set(EXQ_TEST_UNITY_BATCH_SIZE 32 CACHE STRING "Most files of a test program compiled together in one batch")

# exq_file_local_names(<out-var> <file>): the names a file defines at namespace level (lines that
# start in the first column, not qualified by a class), "using:<name>" for each name it brings in
# with a using-declaration, or "#define" when it defines a macro.
function(exq_file_local_names out file)
  file(STRINGS "${file}" lines ENCODING UTF-8 REGEX "^[A-Za-z_#]")
  set(names "")
  foreach(line IN LISTS lines)
    # A template declared on one line: the name follows its parameter list.
    if(line MATCHES "^template *<[^<>]*> +(.+)$")
      set(line "${CMAKE_MATCH_1}")
    endif()
    if(line MATCHES "^#define" OR line MATCHES "^#include \"[^\"]*\\.moc\"")
      set(${out} "#define" PARENT_SCOPE)
      return()
    elseif(line MATCHES "^(#|namespace|template|static_assert|extern \"C\")")
      continue()
    elseif(line MATCHES "^using ([A-Za-z_][A-Za-z0-9_]*) =")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^using [A-Za-z_][A-Za-z0-9_:]*::([A-Za-z_][A-Za-z0-9_]*) *;")
      # A name brought in from a namespace: the same declaration may repeat in the batch, but
      # no file of the batch may define that name.
      list(APPEND names "using:${CMAKE_MATCH_1}")
    elseif(line MATCHES "^using ")
      continue()
    elseif(line MATCHES "^(class|struct|union|enum class|enum struct|enum) +([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names ${CMAKE_MATCH_2})
      # An unscoped enumeration written on one line puts its enumerators in the file's namespace.
      if(NOT line MATCHES "^enum +(class|struct) " AND line MATCHES "^enum +[A-Za-z_][A-Za-z0-9_]*[^{;]*\\{([^}]*)")
        string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" enumerators "${CMAKE_MATCH_1}")
        list(APPEND names ${enumerators})
      endif()
    elseif(line MATCHES "^[A-Z][A-Z0-9_]*\\(")
      # A macro of the program or of Qt; EXQ_REGISTER_SCREEN names what it defines by class.
      continue()
    elseif(line MATCHES "^([^(={[;]*)[(={[;]")
      string(STRIP "${CMAKE_MATCH_1}" head)
      if(head MATCHES "([A-Za-z_][A-Za-z0-9_]*)$")
        set(name ${CMAKE_MATCH_1})
        if(NOT head MATCHES "::~?${name}$")
          list(APPEND names ${name})
        endif()
      endif()
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# exq_unity_build(<target>): replaces the target's .cpp files by batches written to its build
# folder. Deferred to the end of the folder's CMakeLists.txt, so that the compile settings set
# on single files after the target was made are seen. Each batch includes its files by their
# path from the tree's root, so clones in other folders share the compiler cache.
function(exq_unity_build target)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL exq_unity_build_now [[${target}]])")
endfunction()

function(exq_unity_build_now target)
  if(NOT EXQ_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(batch_size ${target} EXQ_UNITY_BATCH_SIZE)
  if(NOT batch_size)
    set(batch_size ${EXQ_UNITY_BATCH_SIZE})
  endif()
  set(result "")
  set(batch "")
  set(batch_names "")
  set(index 0)
  # A batch of one file is compiled as itself.
  macro(exq_flush_batch)
    list(LENGTH batch batch_length)
    if(batch_length EQUAL 1)
      list(APPEND result ${batch})
    elseif(batch_length GREATER 1)
      set(content "// Written by the build (exq_unity_build): files of ${target} compiled together.\n")
      foreach(member IN LISTS batch)
        file(RELATIVE_PATH member_path ${PROJECT_SOURCE_DIR} ${member})
        string(APPEND content "#include \"${member_path}\"\n")
      endforeach()
      set(unity_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches/batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${unity_file} CONTENT "${content}" @ONLY)
      # GCC takes a file a batch includes for a header shared between translation units and
      # warns when a class there derives from one of its anonymous namespace (a test's
      # fixture); each file of a batch is included once, so the warning does not apply.
      set_source_files_properties(${unity_file} PROPERTIES SKIP_AUTOGEN ON COMPILE_OPTIONS -Wno-subobject-linkage)
      list(APPEND result ${unity_file})
      math(EXPR index "${index} + 1")
    endif()
    set(batch "")
    set(batch_names "")
  endmacro()
  foreach(source IN LISTS sources)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    set(alone TRUE)
    if(path MATCHES "\\.cpp$")
      get_source_file_property(definitions "${path}" COMPILE_DEFINITIONS)
      get_source_file_property(options "${path}" COMPILE_OPTIONS)
      get_source_file_property(generated "${path}" GENERATED)
      if(NOT definitions AND NOT options AND NOT generated)
        exq_file_local_names(names "${path}")
        if(NOT names STREQUAL "#define")
          set(alone FALSE)
        endif()
      endif()
    endif()
    if(alone)
      list(APPEND result "${source}")
      continue()
    endif()
    # The header beside a file stays listed, so that the meta-object compiler still reads it.
    string(REGEX REPLACE "\\.cpp$" ".h" header "${path}")
    if(EXISTS "${header}")
      list(APPEND result "${header}")
    endif()
    list(LENGTH batch batch_length)
    set(clash FALSE)
    if(batch_length GREATER_EQUAL batch_size)
      set(clash TRUE)
    else()
      foreach(name IN LISTS names)
        # A name defined clashes with the same name defined or brought in; a name brought in,
        # with the same name defined.
        if(name MATCHES "^using:(.*)$")
          set(clashing "${CMAKE_MATCH_1}")
        else()
          set(clashing "${name}" "using:${name}")
        endif()
        foreach(other IN LISTS clashing)
          if(other IN_LIST batch_names)
            set(clash TRUE)
          endif()
        endforeach()
        if(clash)
          if(EXQ_UNITY_EXPLAIN)
            message(STATUS "${target}: ${path} starts a new batch: ${name} is already in the batch of ${batch_length}")
          endif()
          break()
        endif()
      endforeach()
    endif()
    if(clash)
      exq_flush_batch()
    endif()
    list(APPEND batch "${path}")
    list(APPEND batch_names ${names})
  endforeach()
  exq_flush_batch()
  list(REMOVE_DUPLICATES result)
  set_property(TARGET ${target} PROPERTY SOURCES ${result})
endfunction()
