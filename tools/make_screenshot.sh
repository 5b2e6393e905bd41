#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes docs/screenshot.png, the README's and the package's picture of the
# program, with the headless runner: two functions drawn and their
# intersections found, at VGA's own 640x480.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh build
if [ ! -x build/velunis-headless ]; then
  source tools/build_options.sh
  [ -f build/CMakeCache.txt ] || cmake -S . -B build "${velunis_run_options[@]}" >/dev/null
  cmake --build build -j"$(nproc)" --target velunis-headless >/dev/null
fi
keys=$(mktemp)
trap 'rm -f "$keys"' EXIT
printf '%s' 'AX^3/4-3*X{Down}2*SIN(X){Enter}T' > "$keys"
build/velunis-headless --headless --keys "$keys" --screenshot docs/screenshot.png
echo "docs/screenshot.png"
