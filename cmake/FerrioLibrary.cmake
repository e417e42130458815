# One static library per subsystem folder under src/, and one test binary per library.
# Sources are every .cpp of the folder and its subfolders except the *_test.cpp files,
# which make up the test binary.

set(FERRIO_WARNINGS -Wall -Wextra -Werror)
# g++ 12 reports std::string concatenations as overlapping copies at -O3 (a known false
# positive in its -Wrestrict); it would fail every release build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND FERRIO_WARNINGS -Wno-restrict)
endif()

function(ferrio_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBRARIES;TEST_LIBRARIES" ${ARGN})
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
    target_compile_options(${name}_tests PRIVATE ${FERRIO_WARNINGS})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_LIBRARIES}
                          ferrio_testing GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "TZ=UTC")
  endif()
endfunction()
