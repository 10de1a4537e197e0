# korvane_add_test_suites(<target> [PROPERTIES ...]): one CTest test for each GoogleTest suite of a
# test program (`--gtest_filter=Suite.*`), found when CTest runs, as gtest_discover_tests finds
# single tests. A process start costs more than most tests take (under the sanitizers a fifth of a
# second, under Wine more), and a suite's tests run in one process; the suites still run side by
# side. PROPERTIES are given to every suite's test.
#
# A suite's test is skipped when all the tests of it that ran were skipped (the program ends with
# kTestsAllSkipped, tests/support/AllSkippedExitCode.cpp); a suite of which some tests pass and
# others skip passes, and one in which a test fails fails.
set(KORVANE_TESTS_ALL_SKIPPED 77)

function(korvane_add_test_suites target)
  cmake_parse_arguments(KS "" "" "PROPERTIES" ${ARGN})
  # The properties as arguments of set_tests_properties, each in brackets: values that are lists
  # (ENVIRONMENT) stay one argument each.
  set(properties "WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==] SKIP_RETURN_CODE ${KORVANE_TESTS_ALL_SKIPPED}")
  foreach(argument IN LISTS KS_PROPERTIES)
    string(APPEND properties " [==[${argument}]==]")
  endforeach()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"set(KORVANE_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(KORVANE_SUITES_EMULATOR [==[${CMAKE_CROSSCOMPILING_EMULATOR}]==])
set(KORVANE_SUITES_LIST [==[${base}.cmake]==])
set(KORVANE_SUITES_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(KORVANE_SUITES_PROPERTIES [====[${properties}]====])
include([==[${CMAKE_SOURCE_DIR}/cmake/TestSuitesList.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
