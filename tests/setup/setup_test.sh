#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# setup_test.sh SOURCE_DIR WORK_DIR: the set-up by need.
# - ./run.sh's options and ./test.sh's compile every file of the program
#   with the same flags, so one build serves both and ./run.sh then
#   ./test.sh compiles each file once (the flags of every target the
#   program is made of are compared across the two configurations);
# - what ./run.sh installs holds no test or browser tool.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
work=$(realpath -m "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
source "$source_dir/tools/build_options.sh"
flags() { (cd "$work" && find . -path ./tests -prune -o -name flags.make -print | sort | xargs md5sum); }
cmake -S "$source_dir" -B "$work" "${velunis_run_options[@]}" >/dev/null
run_flags=$(flags)
grep -q "velunis.dir/flags.make" <<<"$run_flags" || fail "no program target in ./run.sh's build"
cmake -S "$source_dir" -B "$work" "${velunis_test_options[@]}" >/dev/null
test_flags=$(flags)
# ./test.sh adds targets; every target of ./run.sh's build keeps its flags.
while read -r sum file; do
  grep -qxF "$sum  $file" <<<"$test_flags" || fail "$file: ./test.sh compiles it otherwise than ./run.sh"
done <<<"$run_flags"
grep -q "velunis_tests.dir/flags.make" <<<"$test_flags" || fail "no tests in ./test.sh's build"

grep -qE '^tools/install_deps\.sh build$' "$source_dir/run.sh" || fail "./run.sh installs more than the build group"
needed=$("$source_dir/tools/install_deps.sh" --list build)
for tool in emscripten chromium nodejs npm lintian xvfb xdotool libgtest-dev poppler-utils; do
  if grep -qxF "$tool" <<<"$needed"; then fail "./run.sh would install $tool"; fi
done
for tool in emscripten chromium nodejs libgtest-dev lintian; do
  "$source_dir/tools/install_deps.sh" --list build test web browser | grep -qxF "$tool" || fail "./test.sh lacks $tool"
done
rm -rf "$work"
echo "PASS"
