# SPDX-License-Identifier: GPL-2.0-or-later
# cmake -DPROGRAM=... -DCTEST_FILE=... -P gtest_ctest_file.cmake: lists the
# cases of a GoogleTest program and writes the ctest file that registers
# them. A plain case is a test of its own; a parameterised case runs its
# whole table in one process, as the test INSTANCE/SUITE.CASE: a row costs
# microseconds, a process milliseconds. Its output names every row as it
# runs (a row that crashes the program is the last one named) and ends with
# the list of those that failed, each by its GoogleTest name with its value.
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${PROGRAM} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}")
endif()
# The comments give the rows' values, which may hold any byte; the names
# hold letters, digits, '_' and '/'.
string(REGEX REPLACE " +#[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(tables "")
macro(add_gtest name filter)
  string(APPEND script "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^/]+)/.+$")
    set(table "${suite}.${CMAKE_MATCH_1}")
    if(NOT table IN_LIST tables)
      list(APPEND tables "${table}")
      add_gtest("${table}" "${table}/*")
    endif()
  elseif(line MATCHES "^  (.+)$")
    add_gtest("${suite}.${CMAKE_MATCH_1}" "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
