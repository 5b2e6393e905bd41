#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds Velunis and starts it: ./run.sh [options] [tail ...]
# Installs only what building and running needs (see tools/install_deps.sh).
set -euo pipefail
cd "$(dirname "$0")"
tools/install_deps.sh build
source tools/build_options.sh
# A build folder made by ./test.sh keeps its options (tests included).
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build >/dev/null
else
  cmake -S . -B build "${velunis_run_options[@]}" >/dev/null
fi
build() {
  if [ -x build/velunis ]; then
    cmake --build build -j"$(nproc)" --target velunis >/dev/null
  else
    # The first build takes a while: show how it goes.
    echo "Building Velunis in build/ (the first time takes a minute)..."
    cmake --build build -j"$(nproc)" --target velunis
  fi
}
if ! build; then
  echo "The build stopped at a warning of this compiler; building again with warnings only reported." >&2
  cmake -S . -B build -DVELUNIS_DEVELOPER=OFF >/dev/null
  cmake --build build -j"$(nproc)" --target velunis
fi
exec ./build/velunis "$@"
