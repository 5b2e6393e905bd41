# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when PROGRAM (velunis-headless) loads a shared library beyond the C
# library, libm, libpng and zlib (and libvterm where it has no static
# copy): the window's, the sound's, the display's, cairo or the shared C++
# library would make its start the loader's again.
#   cmake -DPROGRAM=<velunis-headless> -DREADELF=<readelf> -P headless_libraries.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf -d ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]*\\]" entries "${dynamic}")
set(extra "")
set(count 0)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${entry}")
  math(EXPR count "${count} + 1")
  if(NOT library MATCHES "^(libc|libm|libpng16|libz|libvterm)\\.so\\.[0-9]+$" AND NOT library MATCHES "^ld-linux")
    list(APPEND extra ${library})
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} needs no library at all: readelf's output was not understood")
endif()
if(extra)
  message(FATAL_ERROR "${PROGRAM} loads ${extra}")
endif()
message(STATUS "${PROGRAM}: ${count} libraries, none of the window's")
