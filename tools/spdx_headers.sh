#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Puts the licence line at the head of every source file that lacks it:
#   tools/spdx_headers.sh          add the missing lines
#   tools/spdx_headers.sh --check  list the files without one (status 1 if any)
# C++ files get "// SPDX-License-Identifier: GPL-2.0-or-later" as their first
# line; shell, CMake and YAML files "# ..." after any "#!" line.
set -euo pipefail
# One compound command, read whole before it runs: the script is one of the
# files it may change.
{
cd "$(dirname "$0")/.."
check=false
[ "${1:-}" = "--check" ] && check=true
tag="SPDX-License-Identifier: GPL-2.0-or-later"
missing=0

add_line() {   # file comment-leader
  local file=$1 leader=$2
  if head -n 3 "$file" | grep -q "SPDX-License-Identifier"; then return; fi
  missing=$((missing + 1))
  if $check; then echo "$file"; return; fi
  local tmp
  tmp=$(mktemp)
  if [ "$leader" = "#" ] && head -n 1 "$file" | grep -q '^#!'; then
    { head -n 1 "$file"; echo "# $tag"; tail -n +2 "$file"; } > "$tmp"
  else
    { echo "$leader $tag"; cat "$file"; } > "$tmp"
  fi
  cat "$tmp" > "$file"   # keeps the file's mode
  rm -f "$tmp"
}

while IFS= read -r -d '' f; do
  case "$f" in
    *.h|*.cpp) add_line "$f" "//" ;;
    *.sh|*.cmake|*/CMakeLists.txt|CMakeLists.txt|.ci/run) add_line "$f" "#" ;;
  esac
done < <(git ls-files -z -- src tests tools bench fuzz cmake .ci CMakeLists.txt run.sh test.sh)

if $check && [ "$missing" -gt 0 ]; then exit 1; fi
exit 0
}
