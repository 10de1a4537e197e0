# Third-party pieces, all from Debian packages (tools/setup installs them).

find_package(Threads REQUIRED)

# GoogleTest: the packaged library natively; for Windows, Debian's sources built with the cross compiler.
if(WIN32)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  add_library(korvane_gtest INTERFACE)
  target_link_libraries(korvane_gtest INTERFACE gtest gmock)
  add_library(korvane_gtest_main INTERFACE)
  target_link_libraries(korvane_gtest_main INTERFACE gtest_main gmock)
else()
  find_package(GTest REQUIRED)
  add_library(korvane_gtest INTERFACE)
  target_link_libraries(korvane_gtest INTERFACE GTest::gtest GTest::gmock)
  add_library(korvane_gtest_main INTERFACE)
  target_link_libraries(korvane_gtest_main INTERFACE GTest::gtest_main GTest::gmock)
  find_package(benchmark QUIET)
endif()
include(GoogleTest)

# nlohmann-json is header-only; expose just its folder so the cross build never sees the host's /usr/include.
set(KORVANE_DEPS_INCLUDE "${CMAKE_BINARY_DIR}/deps/include")
file(MAKE_DIRECTORY "${KORVANE_DEPS_INCLUDE}")
if(NOT EXISTS "${KORVANE_DEPS_INCLUDE}/nlohmann" AND EXISTS /usr/include/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann "${KORVANE_DEPS_INCLUDE}/nlohmann" SYMBOLIC)
endif()
add_library(korvane_json_lib INTERFACE)
target_include_directories(korvane_json_lib SYSTEM INTERFACE "${KORVANE_DEPS_INCLUDE}")

# The Windows program is linked fully static, so it takes zlib's static library, not the DLL's.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)

# The WebP decoder DLL beside the Windows program (cmake/WebP.cmake), when tools/setup has fetched
# libwebp's sources; without them the build goes on without it and the tests that need it skip.
if(WIN32)
  set(KORVANE_WEBP_SOURCE "/usr/local/src/korvane/libwebp" CACHE PATH "libwebp's sources, for the WebP DLL")
  if(EXISTS "${KORVANE_WEBP_SOURCE}/src/webp/decode.h")
    include(WebP)
  else()
    message(STATUS "No libwebp sources in ${KORVANE_WEBP_SOURCE} (tools/setup fetches them): no WebP DLL")
  endif()
endif()
# korvane_beside_webp(<target>) without the DLL: nothing to copy.
if(NOT COMMAND korvane_beside_webp)
  function(korvane_beside_webp target)
  endfunction()
endif()
