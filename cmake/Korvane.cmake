# Build settings shared by every target of ours, and the helpers each folder uses.

# Flags for our own code (not for third-party targets).
add_library(korvane_flags INTERFACE)
target_compile_options(korvane_flags INTERFACE -ffp-contract=off -fno-fast-math -Wall -Wextra)
# GCC 12 reports -Wrestrict for ordinary `"literal" + std::string` at -O3 (a known false positive of
# its inlined char_traits copy); it is no help in our code and would fail the optimised builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(korvane_flags INTERFACE -Wno-restrict)
endif()
if(KORVANE_WERROR)
  target_compile_options(korvane_flags INTERFACE -Werror)
endif()
target_include_directories(korvane_flags INTERFACE "${CMAKE_SOURCE_DIR}")
# The stack every program reserves (the linker's default is 1 MB): the layout, painting and hit
# testing of the deepest page the tree builder allows recurse over its boxes, a few frames per level.
# The test programs reserve the same, so that what passes under Wine holds for the program, and
# tests/engine/layout/DeepNestTests.cpp checks it.
set(KORVANE_STACK_RESERVE 8388608)
if(WIN32)
  target_compile_definitions(korvane_flags INTERFACE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN
                             _WIN32_WINNT=0x0A00 WINVER=0x0A00)
  target_link_options(korvane_flags INTERFACE -static -static-libgcc -static-libstdc++
                      -Wl,--stack,${KORVANE_STACK_RESERVE})
endif()

if(KORVANE_SANITIZE AND NOT WIN32)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers' data gives a position-independent engine test program over a million dynamic
  # relocations, which every start applies: half of a test's start-up, and CTest starts a process
  # per test. Position-dependent programs start without them. gold links these large programs in
  # half the processor time of the default linker.
  add_link_options(-no-pie)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=gold KORVANE_LINKER_GOLD)
  if(KORVANE_LINKER_GOLD)
    add_link_options(-fuse-ld=gold)
  endif()
endif()
# The fuzz build: every library instrumented for libFuzzer's coverage and checked by both
# sanitizers; any report ends the run, so the fuzzer counts it as a finding.
if(KORVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
# Both builds must compute the same numbers: no contraction into fused multiply-adds anywhere.
add_compile_options(-ffp-contract=off)

# korvane_library(NAME <target> SOURCES ... [DEPS ...] [WIN32_SOURCES ...] [POSIX_SOURCES ...])
# A static library whose headers are included as "folder/File.h" from the repository root.
function(korvane_library)
  cmake_parse_arguments(KL "" "NAME" "SOURCES;DEPS;WIN32_SOURCES;POSIX_SOURCES;WIN32_DEPS" ${ARGN})
  set(sources ${KL_SOURCES})
  if(WIN32)
    list(APPEND sources ${KL_WIN32_SOURCES})
  else()
    list(APPEND sources ${KL_POSIX_SOURCES})
  endif()
  add_library(${KL_NAME} STATIC ${sources})
  target_link_libraries(${KL_NAME} PUBLIC korvane_flags ${KL_DEPS})
  if(WIN32 AND KL_WIN32_DEPS)
    target_link_libraries(${KL_NAME} PUBLIC ${KL_WIN32_DEPS})
  endif()
endfunction()

# Options for the test programs' own sources. The native preset (the sanitizers' build) optimises
# the engine at -O1, where the tests spend their time, and compiles the tests' sources at -O0: their
# assertion macros make large functions that cost more than twice the time to compile optimised,
# and the test code does little work of its own.
set(KORVANE_TEST_COMPILE_OPTIONS "" CACHE STRING "Compile options of the test programs' own sources")

include(TestSuites)

# Linked into every test program: a run whose tests were all skipped ends with the exit code that
# CTest reports as skipped (cmake/TestSuites.cmake).
add_library(korvane_test_outcome OBJECT "${CMAKE_SOURCE_DIR}/tests/support/AllSkippedExitCode.cpp")
target_link_libraries(korvane_test_outcome PRIVATE korvane_flags korvane_gtest)
target_compile_definitions(korvane_test_outcome PRIVATE KORVANE_TESTS_ALL_SKIPPED=${KORVANE_TESTS_ALL_SKIPPED})
target_compile_options(korvane_test_outcome PRIVATE ${KORVANE_TEST_COMPILE_OPTIONS})

# korvane_test(NAME <target> SOURCES ... [DEPS ...] [NO_MAIN] [NATIVE_ONLY] [EACH_TEST] [TIMEOUT seconds]
#              [RESOURCE_LOCK name] [LABELS label])
# A GoogleTest program; CTest runs it natively, or under Wine in the Windows build: one test for each
# of its suites, each in a process of its own (cmake/TestSuites.cmake); with EACH_TEST one for each
# of its tests, for a program whose tests take seconds each, which then run side by side. TIMEOUT
# bounds each of those CTest tests (default 120 s); it is at least four times what the slowest takes
# on a quiet machine, for a busy one. NATIVE_ONLY leaves it out of the Windows build:
# platform-neutral code is tested natively, and Wine runs only what needs Windows or shows that the
# cross build computes the same. Tests that share something exclusive name one RESOURCE_LOCK. Every
# test that shows windows takes "desktop": all Wine processes share one desktop, where keyboard
# focus and activation are one global state that parallel window tests would take from each other
# (it also covers the program's single-instance mutex). LABELS names the tests' CTest label, by which a run can pick them.
function(korvane_test)
  cmake_parse_arguments(KT "NO_MAIN;NATIVE_ONLY;EACH_TEST" "NAME;TIMEOUT;RESOURCE_LOCK;LABELS" "SOURCES;DEPS" ${ARGN})
  if(WIN32 AND KT_NATIVE_ONLY)
    return()
  endif()
  add_executable(${KT_NAME} ${KT_SOURCES})
  if(KT_NO_MAIN)
    target_link_libraries(${KT_NAME} PRIVATE korvane_flags korvane_gtest korvane_test_outcome ${KT_DEPS})
  else()
    target_link_libraries(${KT_NAME} PRIVATE korvane_flags korvane_gtest_main korvane_test_outcome ${KT_DEPS})
  endif()
  target_compile_definitions(${KT_NAME} PRIVATE KORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_compile_options(${KT_NAME} PRIVATE ${KORVANE_TEST_COMPILE_OPTIONS})
  if(NOT KT_TIMEOUT)
    set(KT_TIMEOUT 120)
  endif()
  set(properties TIMEOUT ${KT_TIMEOUT} ENVIRONMENT "KORVANE_TESTDATA=${KORVANE_TESTDATA}")
  if(KT_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${KT_RESOURCE_LOCK})
  endif()
  if(KT_LABELS)
    list(APPEND properties LABELS ${KT_LABELS})
  endif()
  if(KT_EACH_TEST)
    gtest_discover_tests(${KT_NAME}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ${properties})
  else()
    korvane_add_test_suites(${KT_NAME} PROPERTIES ${properties})
  endif()
endfunction()

# korvane_benchmark(NAME <target> SOURCES ... [DEPS ...]): a Google Benchmark program (native only).
# Benchmarks print figures and assert nothing; tools/bench runs them in the optimised build.
function(korvane_benchmark)
  cmake_parse_arguments(KB "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(WIN32 OR NOT KORVANE_BENCHMARKS OR NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${KB_NAME} ${KB_SOURCES})
  target_link_libraries(${KB_NAME} PRIVATE korvane_flags benchmark::benchmark ${KB_DEPS})
endfunction()

# korvane_fuzz_target(NAME <name> SOURCES ... [DEPS ...]): the program fuzz_<name> with the shared
# driver of tests/fuzz, and the CTest test Fuzz.<name> that replays its seeds and regression inputs
# once, without fuzzing. The fuzz build makes it a libFuzzer program (tools/fuzz fuzzes with it);
# the native build, under the same sanitizers, a program that only replays (tools/test runs it
# there, so that the replays cost no build of their own). TIMEOUT is the seconds one input may take
# (default 10); tools/fuzz gives libFuzzer the same limit.
function(korvane_fuzz_target)
  cmake_parse_arguments(KF "" "NAME;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT KF_TIMEOUT)
    set(KF_TIMEOUT 10)
  endif()
  if(NOT KORVANE_FUZZ AND NOT (KORVANE_SANITIZE AND NOT WIN32))
    return()
  endif()
  set(target fuzz_${KF_NAME})
  # The target's name and time limit for the driver, which is compiled once (korvane_fuzz_driver).
  set(identity "${CMAKE_CURRENT_BINARY_DIR}/${target}_identity.cpp")
  file(GENERATE OUTPUT "${identity}" CONTENT
       "#include \"tests/fuzz/FuzzTarget.h\"\nconst char* const korvane::fuzz::kTargetName = \"${KF_NAME}\";\nconst long korvane::fuzz::kTimeoutSeconds = ${KF_TIMEOUT};\n")
  add_executable(${target} ${identity} ${KF_SOURCES})
  target_link_libraries(${target} PRIVATE korvane_flags korvane_fuzz_driver ${KF_DEPS})
  if(KORVANE_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(korvane_fuzz_targets ${target})
  else()
    target_link_libraries(${target} PRIVATE korvane_fuzz_replay_main)
  endif()
  add_test(NAME Fuzz.${KF_NAME} COMMAND ${target} --replay)
  set_tests_properties(Fuzz.${KF_NAME} PROPERTIES TIMEOUT 120
    ENVIRONMENT "KORVANE_TESTDATA=${KORVANE_TESTDATA};UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
