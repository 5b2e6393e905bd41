# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package: `cpack -G DEB` in the build folder (or tools/make_deb.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velunis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velunis")
set(CPACK_PACKAGE_CONTACT "Velunis <velunis@velunis.cat>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "study of real functions for secondary-school mathematics")
set(CPACK_PACKAGE_DESCRIPTION
"Velunis is a keyboard-driven program for studying real functions of one
variable, made for secondary-school mathematics teaching, with its interface
in Catalan. Up to five functions of X are typed in a small formula language,
drawn on axes of one's choice and studied on the graph: images and
anti-images, roots, discontinuities, extrema, inflection points, derivative
and tangent, integral, arc length, monotonicity and concavity, derived
graphs, and for two functions their intersections and the area between them.

It looks and behaves like a PC program of the VGA, EGA and CGA era, emulated
in a window; print jobs become PDF files. A headless mode driven by key
scripts writes the screen as text or PNG.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The PDF output sets its text in DejaVu Sans Mono; xdg-user-dir finds the
# documents folder the PDFs go to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-user-dirs")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
