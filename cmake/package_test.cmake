# SPDX-License-Identifier: GPL-2.0-or-later
# The installed program: the Debian package built once, then checked and
# unpacked and run headless from another folder by tests that run side by
# side; and a plain `cmake --install` into a prefix of its own, run the same
# way. Skipped (77) only when the Debian tools they need are missing.
set(VELUNIS_PACKAGE_TEST ${CMAKE_CURRENT_SOURCE_DIR}/tests/package/package_test.sh)
set(VELUNIS_PACKAGE_WORK ${CMAKE_CURRENT_BINARY_DIR}/package-test)
function(velunis_package_test name step)
  add_test(NAME Package.${name}
           COMMAND ${VELUNIS_PACKAGE_TEST} ${step} ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR}
                   ${VELUNIS_PACKAGE_WORK})
  set_tests_properties(Package.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 ${ARGN})
endfunction()
# Both install from the build folder, which each rewrites its install
# manifest: one at a time.
velunis_package_test(Builds build FIXTURES_SETUP DebianPackage RESOURCE_LOCK package-install)
velunis_package_test(PlainInstallRuns install RESOURCE_LOCK package-install)
velunis_package_test(ControlFieldsAndFiles contents FIXTURES_REQUIRED DebianPackage)
velunis_package_test(LintianFindsNoError lintian FIXTURES_REQUIRED DebianPackage)
velunis_package_test(DesktopEntryMetainfoAndManualPagesValid validators FIXTURES_REQUIRED DebianPackage)
velunis_package_test(UnpackedProgramRuns run FIXTURES_REQUIRED DebianPackage)
