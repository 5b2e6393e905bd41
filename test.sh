#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Velunis and runs every test: the native suite, then the web page
# in headless chromium.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh build test web browser
source tools/build_options.sh
# The build of ./run.sh, with the tests added: no file compiles twice.
cmake -S . -B build "${velunis_test_options[@]}" >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

tools/build_web.sh
log=build-web/browser-tests.log
status=0
(cd web && node --test tests/*.test.mjs) >"$log" 2>&1 || status=$?
grep -E '^ *(not )?ok [0-9]+ - ' "$log" | grep -v '# SKIP' || true
passed=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log")
failed=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$log")
if [ "$status" -ne 0 ]; then
  cat "$log"
fi
echo "browser: ${passed:-0} passed, ${failed:-0} failed"
exit "$status"
