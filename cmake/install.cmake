# SPDX-License-Identifier: GPL-2.0-or-later
# What `cmake --install` puts under the prefix: the program and its
# headless runner (which hands a window or a PDF to the velunis beside it),
# the desktop entry, icon and AppStream metainfo, the manual pages and the
# documents.
# Nothing is read from the prefix at run time, so any prefix works.
include(GNUInstallDirs)

set(VELUNIS_APP_ID cat.velunis.Velunis)
set(VELUNIS_ICON_SIZES 16 32 48 64 128 256)
set(VELUNIS_DATA_OUT ${PROJECT_BINARY_DIR}/data)

# The icon, drawn by a build tool in the program's own colours.
add_executable(make_icon tools/make_icon.cpp)
target_link_libraries(make_icon PRIVATE PNG::PNG)
target_compile_options(make_icon PRIVATE ${VELUNIS_WARNINGS})
set(VELUNIS_ICON_FILES ${VELUNIS_DATA_OUT}/velunis.svg)
foreach(size ${VELUNIS_ICON_SIZES})
  list(APPEND VELUNIS_ICON_FILES ${VELUNIS_DATA_OUT}/velunis-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${VELUNIS_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELUNIS_DATA_OUT}
  COMMAND make_icon ${VELUNIS_DATA_OUT} ${VELUNIS_ICON_SIZES}
  DEPENDS make_icon
  COMMENT "Drawing the icon")

# Manual pages and the changelog go compressed, without a time stamp, as
# Debian wants them.
find_program(GZIP_PROGRAM gzip REQUIRED)
function(velunis_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELUNIS_DATA_OUT}
    COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/${source} > ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
endfunction()
velunis_gzip(data/velunis.1 ${VELUNIS_DATA_OUT}/velunis.1.gz)
velunis_gzip(data/velunis.en.1 ${VELUNIS_DATA_OUT}/velunis.en.1.gz)
velunis_gzip(data/changelog ${VELUNIS_DATA_OUT}/changelog.gz)
add_custom_target(velunis_data ALL DEPENDS
  ${VELUNIS_ICON_FILES} ${VELUNIS_DATA_OUT}/velunis.1.gz ${VELUNIS_DATA_OUT}/velunis.en.1.gz
  ${VELUNIS_DATA_OUT}/changelog.gz)

install(TARGETS velunis velunis-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/velunis.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${VELUNIS_APP_ID}.desktop)
install(FILES data/velunis.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME ${VELUNIS_APP_ID}.metainfo.xml)
foreach(size ${VELUNIS_ICON_SIZES})
  install(FILES ${VELUNIS_DATA_OUT}/velunis-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME velunis.png)
endforeach()
install(FILES ${VELUNIS_DATA_OUT}/velunis.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The Catalan page is the program's own; the English one is found with LANG=en.
install(FILES ${VELUNIS_DATA_OUT}/velunis.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VELUNIS_DATA_OUT}/velunis.en.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/en/man1
        RENAME velunis.1.gz)
# velunis-headless shares the page, in each language, through a link beside it.
file(MAKE_DIRECTORY ${VELUNIS_DATA_OUT})
file(CREATE_LINK velunis.1.gz ${VELUNIS_DATA_OUT}/velunis-headless.1.gz SYMBOLIC)
install(FILES ${VELUNIS_DATA_OUT}/velunis-headless.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VELUNIS_DATA_OUT}/velunis-headless.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/en/man1)
install(FILES README.md data/copyright ${VELUNIS_DATA_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What the README links to: its screenshot and the pages of docs/.
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# The two example worksheets, where Debian keeps a package's examples.
install(FILES data/fitxa-funcions.txt data/fitxa-derivades.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
