# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when a file under src/ includes a header of a higher layer.
#   cmake -DSOURCE_DIR=<repo>/src -P tools/check_layers.cmake
#
# The layers, bottom to top; a file may include headers of its own layer
# and of the layers below it.
cmake_minimum_required(VERSION 3.20)
set(LAYERS platform core expr numeric ui plot study output app)
# Folders that hold one front-end or one optional service each: they sit on
# the layer of their parent folder, and only the programs in app/ that put
# a whole run together may include them.
set(LEAVES platform/headless platform/shell platform/window platform/web output/pdf)
set(LEAF_USERS app/desktop app/web app/worksheet)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

function(layer_of folder out_rank out_leaf)
  set(leaf FALSE)
  if(folder IN_LIST LEAVES)
    set(leaf TRUE)
  endif()
  string(REGEX REPLACE "/.*" "" top "${folder}")
  list(FIND LAYERS "${top}" rank)
  set(${out_rank} ${rank} PARENT_SCOPE)
  set(${out_leaf} ${leaf} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(errors "")
foreach(file IN LISTS files)
  get_filename_component(folder "${file}" DIRECTORY)
  layer_of("${folder}" rank leaf)
  if(rank EQUAL -1)
    string(APPEND errors "  ${file}: the folder ${folder} is in no layer\n")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    get_filename_component(header_folder "${header}" DIRECTORY)
    if(header_folder STREQUAL "")
      string(APPEND errors "  ${file}: \"${header}\" names no folder\n")
      continue()
    endif()
    layer_of("${header_folder}" header_rank header_leaf)
    if(header_rank EQUAL -1)
      string(APPEND errors "  ${file}: \"${header}\" is in no layer\n")
    elseif(header_rank GREATER rank)
      string(APPEND errors "  ${file}: \"${header}\" is in a higher layer\n")
    elseif(header_leaf AND NOT header_folder STREQUAL folder AND NOT folder IN_LIST LEAF_USERS)
      string(APPEND errors "  ${file}: \"${header}\" belongs to ${header_folder}, which only a whole program includes\n")
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "Includes that run against the layers (${LAYERS}):\n${errors}")
endif()
