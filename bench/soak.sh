#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The random-key soak at any size: bench/soak.sh [KEYS_PER_PROFILE]
# Runs the soak test binary with a larger key count per configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
keys=${1:-50000}
cmake --build build --target velunis_tests >/dev/null
start=$(date +%s.%N)
VELUNIS_SOAK_KEYS=$keys ./build/velunis_tests --gtest_filter='Profiles/RandomKeySoak.*' --gtest_brief=1
end=$(date +%s.%N)
echo "soak: $keys keys per configuration, 8 configurations, $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }') s"
