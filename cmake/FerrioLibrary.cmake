# One static library per subsystem folder under src/, and one test binary per library.
# Sources are every .cpp of the folder and its subfolders except the *_test.cpp files,
# which make up the test binary.

set(FERRIO_WARNINGS -Wall -Wextra -Werror)
# g++ 12 reports std::string concatenations as overlapping copies at -O3 (a known false
# positive in its -Wrestrict); it would fail every release build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND FERRIO_WARNINGS -Wno-restrict)
endif()

# Test sources outnumber the libraries' and each includes these: parsing them once per
# test binary saves a good part of a fresh build. Production sources get no precompiled
# header.
set(FERRIO_TEST_PRECOMPILED_HEADERS
    <gtest/gtest.h> <algorithm> <chrono> <filesystem> <fstream> <functional> <map>
    <memory> <optional> <string> <string_view> <thread> <vector>)

function(ferrio_test_binary target)
  # The tests' own code is compiled without optimisation in every build type: the code
  # under test is the libraries', built as the build type says, and compiling the test
  # code optimised took two thirds of a fresh release build.
  target_compile_options(${target} PRIVATE ${FERRIO_WARNINGS} -O0)
  # The sanitizers watch the libraries; undefined-behaviour checks in the test code itself
  # made a fresh sanitizer build a sixth slower.
  if(FERRIO_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
  target_precompile_headers(${target} PRIVATE ${FERRIO_TEST_PRECOMPILED_HEADERS})
  # Without a timestamp inside, a precompiled header that ccache hands back stays valid.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()

function(ferrio_library name)
  cmake_parse_arguments(ARG "NEEDS_POSTGRES" "" "DEPENDS;LIBRARIES;TEST_LIBRARIES" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(sources ${all_sources})
  set(tests ${all_sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")

  if(sources)
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE ${FERRIO_WARNINGS})
    set(scope PUBLIC)
  else()
    # A library of headers only, until its first source file arrives.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${scope} ${ARG_DEPENDS} ${ARG_LIBRARIES} Threads::Threads)

  if(tests)
    add_executable(${name}_tests ${tests})
    ferrio_test_binary(${name}_tests)
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_LIBRARIES}
                          ferrio_testing GTest::gtest GTest::gmock GTest::gtest_main)
    set(test_properties ENVIRONMENT "TZ=UTC")
    if(ARG_NEEDS_POSTGRES)
      # The run's one PostgreSQL server (testing/CMakeLists.txt).
      list(APPEND test_properties FIXTURES_REQUIRED postgres ENVIRONMENT_MODIFICATION
           "FERRIO_TEST_POSTGRES=set:${FERRIO_TEST_POSTGRES_STATE}")
    endif()
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST PROPERTIES ${test_properties})
  endif()
endfunction()
