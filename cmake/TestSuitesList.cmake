# Included by CTest for each test program of korvane_add_test_suites (cmake/TestSuites.cmake), with
# KORVANE_SUITES_* set: lists the program's suites when the program is newer than the list made
# before, and adds one test for each.
get_filename_component(korvane_suites_name "${KORVANE_SUITES_PROGRAM}" NAME_WE)
if(NOT EXISTS "${KORVANE_SUITES_PROGRAM}")
  # As gtest_discover_tests does: a test that fails, named after the program not built.
  add_test(${korvane_suites_name}_NOT_BUILT ${korvane_suites_name}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS "${KORVANE_SUITES_LIST}" OR "${KORVANE_SUITES_PROGRAM}" IS_NEWER_THAN "${KORVANE_SUITES_LIST}")
  execute_process(
    COMMAND ${KORVANE_SUITES_EMULATOR} "${KORVANE_SUITES_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${KORVANE_SUITES_WORKING_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE korvane_suites_output
    RESULT_VARIABLE korvane_suites_result)
  if(NOT korvane_suites_result EQUAL 0)
    message(FATAL_ERROR "${KORVANE_SUITES_PROGRAM} --gtest_list_tests failed (${korvane_suites_result}):\n"
                        "${korvane_suites_output}")
  endif()
  string(REPLACE "\r" "" korvane_suites_output "${korvane_suites_output}")
  string(REPLACE "\n" ";" korvane_suites_lines "${korvane_suites_output}")
  set(korvane_suites_script "")
  foreach(line IN LISTS korvane_suites_lines)
    # A suite's line is its name and a full stop, then a comment on a typed suite's parameter; its
    # tests follow, indented.
    if(line MATCHES "^([^ #]+)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND korvane_suites_script
        "add_test([==[${suite}]==] ${KORVANE_SUITES_EMULATOR} [==[${KORVANE_SUITES_PROGRAM}]==] "
        "[==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES ${KORVANE_SUITES_PROPERTIES})\n")
    endif()
  endforeach()
  file(WRITE "${KORVANE_SUITES_LIST}" "${korvane_suites_script}")
endif()
include("${KORVANE_SUITES_LIST}")
