#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The random-key soak at any size: bench/soak.sh [KEYS_PER_CONFIGURATION]
# Runs the soak until that many keys have been read in each of the 8
# configurations (SOAK_JOBS of them at a time, default 4), and prints the
# keys read and the time taken. SOAK_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
keys=${1:-50000}
build=${SOAK_BUILD_DIR:-build}
jobs=${SOAK_JOBS:-4}
cmake --build "$build" --target velunis_tests >/dev/null
configs="VGA EGA CGA1 CGA2 M N R LowMemory"
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
start=$(date +%s.%N)
status=0
printf '%s\n' $configs | VELUNIS_SOAK_KEYS=$keys xargs -P "$jobs" -I{} \
  sh -c "'./$build/velunis_tests' --gtest_filter='Profiles/RandomKeySoak.*/{}' --gtest_brief=1 > '$log/{}' 2>&1" ||
  status=1
end=$(date +%s.%N)
for c in $configs; do
  if ! grep -q '^soak ' "$log/$c"; then cat "$log/$c"; status=1; fi
  grep -h '^soak ' "$log/$c" || true
  grep -h 'FAILED\|Failure' "$log/$c" && status=1
done
total=$(cat "$log"/* | awk '/^soak /{n+=$3} END{print n+0}')
found=$(cat "$log"/* | grep -c '^soak ' || true)
echo "soak: $total keys read in $found configurations (at least $keys each), $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }') s"
exit $status
