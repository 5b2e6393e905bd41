#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that building and testing Velunis need and
# that this machine lacks. Runs apt-get update only when something is missing.
set -euo pipefail

# One package a line, with what it is for in the README's dependency table.
packages=(
  cmake
  g++
  make
  pkg-config
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libflint-arb-dev
  libsdl2-dev
  libpng-dev
  nlohmann-json3-dev
  zlib1g-dev
  console-data
  console-setup-linux
  libvterm-dev
  libcairo2-dev
  fonts-dejavu-core
  dpkg-dev
  fakeroot
  lintian
  desktop-file-utils
  appstream
  man-db
  poppler-utils
  xdg-user-dirs
  emscripten
  chromium
  nodejs
  python3
  xvfb
  xdotool
  "$@"
)
# npm comes with some builds of nodejs; Debian's own is a package of its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The browser tests' npm packages, as pinned by web/package-lock.json.
npm_packages() {
  if [ ! -d web/node_modules ] || [ web/package-lock.json -nt web/node_modules ]; then
    (cd web && npm ci --no-audit --no-fund >/dev/null) && touch web/node_modules
  fi
}
cd "$(dirname "$0")/.."
if [ ${#missing[@]} -eq 0 ]; then
  npm_packages
  exit 0
fi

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
npm_packages
