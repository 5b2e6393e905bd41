#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# package_test.sh BUILD_DIR SOURCE_DIR: builds the Debian package from the
# build, checks it and its files with the Debian tools, unpacks it and runs
# the unpacked program headless from another folder; then does the same
# for `cmake --install` into a prefix of its own.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)

for tool in cpack dpkg-deb dpkg-shlibdeps fakeroot lintian desktop-file-validate appstreamcli man; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/install_deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs an installed velunis from a folder of its own, with one key that
# closes the title screen, and checks the main form came up.
run_installed() {
  local program=$1 name=$2
  local elsewhere="$work/elsewhere-$name"
  mkdir -p "$elsewhere"
  printf 'A' > "$elsewhere/keys.txt"
  (cd "$elsewhere" && env -i PATH=/usr/bin:/bin HOME="$elsewhere" "$program" --headless --keys keys.txt \
      --screen-text screen.txt --screenshot screen.png) || fail "$name: the installed program failed"
  grep -q "PANTALLA MENU" "$elsewhere/screen.txt" || fail "$name: no main form on the screen: $(cat "$elsewhere/screen.txt")"
  [ -s "$elsewhere/screen.png" ] || fail "$name: no screenshot"
  "$program" --version | grep -q "^velunis " || fail "$name: --version"
}

# The package, as a packager makes it.
(cd "$build" && fakeroot cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/deb/velunis_*.deb)
dpkg-deb --field "$deb" Section | grep -qx education || fail "section is not education"
dpkg-deb --field "$deb" Depends | grep -q "libc6" || fail "run-time dependencies were not computed: $(dpkg-deb --field "$deb" Depends)"

# lintian: no error (warnings are listed for the reader).
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -q "^E:" "$work/lintian.txt"; then fail "lintian reports errors"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/velunis \
         usr/share/applications/cat.velunis.Velunis.desktop \
         usr/share/metainfo/cat.velunis.Velunis.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/velunis.svg \
         usr/share/icons/hicolor/16x16/apps/velunis.png \
         usr/share/icons/hicolor/256x256/apps/velunis.png \
         usr/share/man/man1/velunis.1.gz \
         usr/share/man/en/man1/velunis.1.gz \
         usr/share/doc/velunis/copyright \
         usr/share/doc/velunis/README.md; do
  [ -e "$root/$f" ] || fail "the package lacks $f"
done
# Each icon is as large as its folder says (the PNG header's width and height).
for size in 16 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/velunis.png"
  [ -e "$png" ] || fail "no ${size}x${size} icon"
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done
grep -q "<svg" "$root/usr/share/icons/hicolor/scalable/apps/velunis.svg" || fail "the SVG icon is no SVG"
desktop-file-validate "$root/usr/share/applications/cat.velunis.Velunis.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/cat.velunis.Velunis.metainfo.xml" || fail "appstreamcli validate"
for page in usr/share/man/man1/velunis.1.gz usr/share/man/en/man1/velunis.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/$page" 2>&1 >"$work/page.txt") || fail "man -l $page"
  [ -z "$warnings" ] || fail "man -l $page warns: $warnings"
  grep -q -- "--headless" "$work/page.txt" || fail "$page renders without its options"
done
run_installed "$root/usr/bin/velunis" deb

# A plain install into some prefix.
cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install"
run_installed "$work/prefix/bin/velunis" prefix
echo "package $(basename "$deb"): lintian clean of errors, files valid, installed program runs"
