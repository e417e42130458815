# Fails when a source file differs from what clang-format makes of it under .clang-format.
# Run as: cmake -DSOURCE_ROOT=<repo> -DCLANG_FORMAT=<program> -P CheckFormat.cmake
file(GLOB_RECURSE files "${SOURCE_ROOT}/src/*.h" "${SOURCE_ROOT}/src/*.cpp"
     "${SOURCE_ROOT}/testing/*.h" "${SOURCE_ROOT}/testing/*.cpp"
     "${SOURCE_ROOT}/bench/*.h" "${SOURCE_ROOT}/bench/*.cpp")
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
                WORKING_DIRECTORY "${SOURCE_ROOT}"
                RESULT_VARIABLE result ERROR_VARIABLE report)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Files differ from .clang-format (run clang-format-14 -i on them):\n${report}")
endif()
message(STATUS "Every source file keeps the one dialect.")
