# Runs the table-home check over the small tree in tables_fixture/ with several sets of module
# folders and checks what it reports:  cmake -DCHECK=<check> -DFIXTURE=<tree> -DWORK=<folder> -P ...
set(INPUT FOLDERS)
include(${CMAKE_CURRENT_LIST_DIR}/CheckCases.cmake)

# A table two modules touch is named with both modules and both files, whatever the letter
# case; a module's own tables across its files, and tables named only in comments, are not.
check_case(two_homes 1 "alpha;beta;gamma"
  "Table dbOutro.tblShared is created or altered by 2 modules (alpha, beta): alpha/schema/Own.cpp, beta/schema/Beta.cpp"
  NOT "Table tblAlpha" "Table tblBeta" "Table tblGamma")
# A statement in a screen file is named with its file.
check_case(outside_schema 1 "alpha"
  "alpha/screens/Screen.cpp: ALTER TABLE tblAlpha outside the module's schema files"
  NOT "alpha/schema/More.cpp:")
# Modules that keep to their own tables, in their schema files, pass.
check_case(one_home_each 0 "beta;gamma")

if(failures)
  message(FATAL_ERROR "The table-home check misreported:${failures}")
endif()
message(STATUS "The table-home check names every table with two homes and passes a clean tree.")
