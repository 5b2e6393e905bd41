#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Velunis and starts it: ./run.sh [options] [tail ...]
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ -x build/velunis ]; then
  cmake --build build -j"$(nproc)" --target velunis >/dev/null
else
  # The first build takes a while: show how it goes.
  echo "Building Velunis in build/ (the first time takes a minute)..."
  cmake --build build -j"$(nproc)" --target velunis
fi
exec ./build/velunis "$@"
