#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package as a packager would: a plain release build
# without tests or benchmarks (in build-deb/), then cpack. The .deb is
# written to the current folder.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
"$source_dir/tools/install_deps.sh" build package
out_dir=$PWD
build_dir=${VELUNIS_DEB_BUILD:-$source_dir/build-deb}
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVELUNIS_BENCH=OFF
cmake --build "$build_dir" -j"${JOBS:-$(nproc)}"
(cd "$build_dir" && fakeroot cpack -G DEB -B "$out_dir/_velunis_deb")
mv "$out_dir"/_velunis_deb/velunis_*.deb "$out_dir"/
rm -rf "$out_dir/_velunis_deb"
ls "$out_dir"/velunis_*.deb
