# Runs the table-home check over the small tree in tables_fixture/ with several sets of module
# folders and checks what it reports:  cmake -DCHECK=<check> -DFIXTURE=<tree> -DWORK=<folder> -P ...
file(MAKE_DIRECTORY "${WORK}")
set(failures "")

# check_case(<name> <expected exit: 0 or 1> <folders> <text expected in the report>... NOT <text not expected>...)
function(check_case name expect_failure folders)
  set(folders_file "${WORK}/${name}.txt")
  string(REPLACE ";" "\n" folders_text "${folders}")
  file(WRITE "${folders_file}" "${folders_text}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${FIXTURE} -DFOLDERS=${folders_file} -P ${CHECK}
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
