# SPDX-License-Identifier: GPL-2.0-or-later
# The installed program: the Debian package built, checked and unpacked,
# and a plain `cmake --install` into a prefix of its own; both run
# headless from another folder. Skipped (77) only when the Debian tools
# it needs are missing.
add_test(NAME Package.BuildsChecksAndRunsInstalled
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/package/package_test.sh
                 ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(Package.BuildsChecksAndRunsInstalled PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 600 RESOURCE_LOCK package)
