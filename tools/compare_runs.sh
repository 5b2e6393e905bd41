#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the same headless key scripts on two builds and compares every output:
#   tools/compare_runs.sh OLD_VELUNIS NEW_VELUNIS [JOBS]
# The screen text, the PNG, the state JSON, the printer bytes, the PDF and the
# exit status of each run must be the same byte for byte. For a change that
# must not change behaviour: keep a build from before it and compare.
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
jobs=${3:-8}
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
python3 "$(dirname "$0")/compare_corpus.py" "$work/keys"

run_one() {
  local bin=$1 side=$2 name=$3 tail=$4
  local out="$work/$side/$name.${tail:-V}"
  mkdir -p "$out"
  local rc=0
  SOURCE_DATE_EPOCH=0 timeout 60 "$bin" --headless --keys "$work/keys/$name.keys" --screen-text "$out/screen.txt" \
    --screenshot "$out/screen.png" --state "$out/state.json" --printer "$out/printer.prn" --pdf "$out/print.pdf" \
    $tail >"$out/stdout" 2>"$out/stderr" || rc=$?
  echo "$rc" >"$out/rc"
}
export -f run_one
export work
while read -r name tail; do
  printf '%s\0%s\0%s\0%s\0' "$old" old "$name" "$tail"
  printf '%s\0%s\0%s\0%s\0' "$new" new "$name" "$tail"
done <"$work/keys/runs.txt" | xargs -0 -n4 -P "$jobs" bash -c 'run_one "$@"' _

# A PDF carries the time it was made, in its date and in its title.
find "$work/old" "$work/new" -name print.pdf -exec sed -i -E -e 's/CreationDate \([0-9]+/CreationDate (0/' \
  -e 's/(Title <[0-9A-F]*)[0-9A-F]{4}003A[0-9A-F]{8}>/\1>/' {} +

runs=$(wc -l <"$work/keys/runs.txt")
files=$(find "$work/old" -type f | wc -l)
if diff -r -q "$work/old" "$work/new"; then
  echo "compare: $runs runs, $files files: identical"
else
  echo "compare: $runs runs, $files files: DIFFERENT (above)"
  exit 1
fi
