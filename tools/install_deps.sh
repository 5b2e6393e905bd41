#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages a task needs and this machine lacks; runs
# apt-get update only when something is missing.
#
#   tools/install_deps.sh [--list] GROUP|PACKAGE...
#
# Groups, by need:
#   build     building and running the program (./run.sh)
#   package   making the Debian package (tools/make_deb.sh)
#   web       building the web page (tools/build_web.sh, tools/serve_web.sh)
#   test      the test suite's tools: GoogleTest, the PDF readers, the
#             window's X tests, the package's checkers, the benchmarks'
#             libraries and muparser, their yardstick (./test.sh)
#   browser   the browser tests: chromium, node and their npm package
# Any other word is a package of its own. --list prints what the groups
# hold and installs nothing.
set -euo pipefail

build=(cmake g++ make pkg-config libsdl2-dev libpng-dev nlohmann-json3-dev zlib1g-dev console-data
  console-setup-linux libvterm-dev libcairo2-dev fonts-dejavu-core xdg-user-dirs libspeechd-dev)
package=(dpkg-dev fakeroot)
web=(emscripten python3)
test=(libgtest-dev libgmock-dev clang-format libbenchmark-dev libmuparser-dev libflint-arb-dev poppler-utils xvfb xdotool python3 lintian desktop-file-utils
  appstream man-db "${package[@]}")
browser=(chromium nodejs)

list=false
npm=false
packages=()
for word in "$@"; do
  case "$word" in
    --list) list=true ;;
    build) packages+=("${build[@]}") ;;
    package) packages+=("${package[@]}") ;;
    web) packages+=("${web[@]}") ;;
    test) packages+=("${test[@]}") ;;
    browser)
      packages+=("${browser[@]}")
      # npm comes with some builds of nodejs; Debian's own is a package of its own.
      command -v npm >/dev/null 2>&1 || packages+=(npm)
      npm=true
      ;;
    *) packages+=("$word") ;;
  esac
done
if $list; then
  printf '%s\n' "${packages[@]}" | sort -u
  exit 0
fi

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "These packages are missing and I am not root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The browser tests' npm packages, as pinned by web/package-lock.json.
if $npm; then
  cd "$(dirname "$0")/.."
  if [ ! -d web/node_modules ] || [ web/package-lock.json -nt web/node_modules ]; then
    (cd web && npm ci --no-audit --no-fund >/dev/null) && touch web/node_modules
  fi
fi
