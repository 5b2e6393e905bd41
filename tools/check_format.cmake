# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when a source of src/ is not as .clang-format lays it out.
#   cmake -DSOURCE_DIR=<repo>/src -DCLANG_FORMAT=<clang-format> -P tools/check_format.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR OR NOT CLANG_FORMAT)
  message(FATAL_ERROR "SOURCE_DIR and CLANG_FORMAT must be set")
endif()
file(GLOB_RECURSE files "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
                RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Sources that clang-format would change (run clang-format -i on them):\n${report}")
endif()
