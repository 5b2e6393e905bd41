# SPDX-License-Identifier: GPL-2.0-or-later
# Every header under src/ compiles on its own: for each one a source file
# that includes it, and nothing else, twice (the second include must add
# nothing), built with the include folders, definitions and warnings of the
# library of the header's folder, so a header that leans on what its
# includers happened to include before it stops the build.

# Folders whose library is built only for the page: their headers are plain
# C++ and are checked with what that library links (velunis_web links
# velunis_platform; the page's program velunis_app).
set(VELUNIS_HEADER_CHECK_PAGE_FOLDERS "platform/web=velunis_platform" "app/web=velunis_app")
# Without the window, its library and SDL2 are not there to build against.
if(NOT VELUNIS_WINDOW)
  set(VELUNIS_HEADER_CHECK_SKIPPED platform/window)
endif()

function(velunis_check_headers)
  get_property(folder_libraries GLOBAL PROPERTY VELUNIS_FOLDER_LIBRARIES)
  list(APPEND folder_libraries ${VELUNIS_HEADER_CHECK_PAGE_FOLDERS})
  set(src ${PROJECT_SOURCE_DIR}/src)
  set(out ${PROJECT_BINARY_DIR}/header_check)
  file(GLOB_RECURSE headers RELATIVE ${src} CONFIGURE_DEPENDS ${src}/*.h)
  list(SORT headers)
  set(libraries "")
  foreach(header IN LISTS headers)
    get_filename_component(folder ${header} DIRECTORY)
    if(folder IN_LIST VELUNIS_HEADER_CHECK_SKIPPED)
      continue()
    endif()
    set(library "")
    foreach(entry IN LISTS folder_libraries)
      if(entry MATCHES "^${folder}=(.*)$")
        set(library ${CMAKE_MATCH_1})
      endif()
    endforeach()
    if(NOT library)
      message(FATAL_ERROR "src/${header}: no library is built from src/${folder}, so nothing says how to compile it")
    endif()
    # Written only when it changes, so a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${out}/${header}.cpp CONTENT "#include \"${header}\"\n#include \"${header}\"\n")
    list(APPEND sources_${library} ${out}/${header}.cpp)
    list(APPEND libraries ${library})
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  add_custom_target(check_headers ALL)
  foreach(library IN LISTS libraries)
    add_library(check_headers_${library} OBJECT ${sources_${library}})
    target_compile_options(check_headers_${library} PRIVATE ${VELUNIS_WARNINGS})
    target_link_libraries(check_headers_${library} PRIVATE ${library})
    add_dependencies(check_headers check_headers_${library})
  endforeach()
endfunction()
