#!/usr/bin/env bash
# Builds Velunis and starts it: ./run.sh [options] [tail ...]
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target velunis >/dev/null
exec ./build/velunis "$@"
