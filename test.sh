#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Velunis and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELUNIS_DEVELOPER=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
