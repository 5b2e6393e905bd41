#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# package_test.sh STEP BUILD_DIR SOURCE_DIR WORK_DIR: one step of the
# package test, so that the steps run side by side.
#   build      builds the Debian package from the build, as a packager
#              does, and unpacks it, into WORK_DIR (the other deb steps
#              read it from there); a package made from the very same
#              installed files, package settings and system is kept
#   contents   its control fields, files and icon sizes
#   lintian    lintian reports no error (warnings are listed for the reader);
#              its report is kept while the package and lintian stay the same
#   validators desktop-file-validate, appstreamcli and man -l on its files
#   run        the unpacked programs (velunis and velunis-headless, which
#              hands the worksheets to velunis) run headless from another folder
#   install    a plain `cmake --install` into a prefix of its own runs the
#              same way (needs no package)
# Exits 77 (skipped) only when the Debian tools it needs are missing.
set -euo pipefail
step=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
work=$(realpath -m "$4")

for tool in cpack dpkg-deb dpkg-shlibdeps fakeroot lintian desktop-file-validate appstreamcli man; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/install_deps.sh installs it)"
    exit 77
  fi
done

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs an installed velunis from a folder of its own, with one key that
# closes the title screen, and checks the main form came up; then makes
# both PDFs of each installed example worksheet (in `examples`).
run_installed() {
  local program=$1 name=$2 scratch=$3 examples=$4
  local elsewhere="$scratch/elsewhere-$name"
  rm -rf "$elsewhere"
  mkdir -p "$elsewhere"
  printf 'A' > "$elsewhere/keys.txt"
  # A clean environment, but for the sanitizers' settings of a checked build.
  local clean=(env -i PATH=/usr/bin:/bin HOME="$elsewhere")
  local var
  for var in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    if [ -n "${!var:-}" ]; then clean+=("$var=${!var}"); fi
  done
  (cd "$elsewhere" && "${clean[@]}" "$program" --headless --keys keys.txt \
      --screen-text screen.txt --screenshot screen.png) || fail "$name: the installed program failed"
  grep -q "PANTALLA MENU" "$elsewhere/screen.txt" || fail "$name: no main form on the screen: $(cat "$elsewhere/screen.txt")"
  [ -s "$elsewhere/screen.png" ] || fail "$name: no screenshot"
  "$program" --version | grep -q "^velunis " || fail "$name: --version"
  for sheet in fitxa-funcions fitxa-derivades; do
    [ -f "$examples/$sheet.txt" ] || fail "$name: no example worksheet $examples/$sheet.txt"
    (cd "$elsewhere" && "${clean[@]}" "$program" --worksheet "$examples/$sheet.txt" \
        --pdf "$sheet-key.pdf" --student-pdf "$sheet.pdf") || fail "$name: the example $sheet.txt failed"
    [ "$(head -c 5 "$elsewhere/$sheet-key.pdf")" = "%PDF-" ] || fail "$name: no answer key of $sheet.txt"
    [ "$(head -c 5 "$elsewhere/$sheet.pdf")" = "%PDF-" ] || fail "$name: no student sheet of $sheet.txt"
  done
}

# The package the build step made.
package() {
  local found
  found=$(ls "$work"/deb/velunis_*.deb 2>/dev/null) || fail "no package in $work/deb (the build step failed)"
  echo "$found"
}
root="$work/root"

case "$step" in
build)
  # What the package is made of: every installed file with its mode, the
  # CPack settings, the tools and the installed system (the libraries the
  # dependencies are computed from).
  stage="$work/stage"
  rm -rf "$stage" "$root"
  mkdir -p "$work"
  cmake --install "$build" --prefix "$stage" >/dev/null || fail "cmake --install"
  # The files' dates in the package are fixed, so that the same files make
  # the very same package (and lintian's report on it stays valid).
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1735689600}
  key=$( {
    echo "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"
    cpack --version
    dpkg-deb --version | head -1
    cat "$build/CPackConfig.cmake"
    sha256sum /var/lib/dpkg/status
    (cd "$stage" && find . -printf '%p %y %m %l\n' | LC_ALL=C sort &&
       find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
  } | sha256sum)
  rm -rf "$stage"
  if [ -f "$work/package.key" ] && [ "$(cat "$work/package.key")" = "$key" ] && ls "$work"/deb/velunis_*.deb >/dev/null 2>&1; then
    echo "package inputs unchanged since $(basename "$(package)") was built: kept"
  else
    rm -rf "$work/deb" "$work/package.key"
    # cpack first brings the build up to date; checking a large build tree
    # goes faster with all the processors.
    (cd "$build" && MAKEFLAGS="-j$(nproc)" fakeroot cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) ||
      { cat "$work/cpack.log"; fail "cpack"; }
    echo "$key" > "$work/package.key"
    echo "package $(basename "$(package)") built"
  fi
  dpkg-deb -x "$(package)" "$root"
  ;;
contents)
  deb=$(package)
  dpkg-deb --field "$deb" Section | grep -qx education || fail "section is not education"
  dpkg-deb --field "$deb" Depends | grep -q "libc6" || fail "run-time dependencies were not computed: $(dpkg-deb --field "$deb" Depends)"
  for f in usr/bin/velunis usr/bin/velunis-headless \
           usr/share/applications/cat.velunis.Velunis.desktop \
           usr/share/metainfo/cat.velunis.Velunis.metainfo.xml \
           usr/share/icons/hicolor/scalable/apps/velunis.svg \
           usr/share/icons/hicolor/16x16/apps/velunis.png \
           usr/share/icons/hicolor/256x256/apps/velunis.png \
           usr/share/man/man1/velunis.1.gz \
           usr/share/man/en/man1/velunis.1.gz \
           usr/share/man/man1/velunis-headless.1.gz \
           usr/share/man/en/man1/velunis-headless.1.gz \
           usr/share/doc/velunis/copyright \
           usr/share/doc/velunis/README.md \
           usr/share/doc/velunis/docs/screenshot.png \
           usr/share/doc/velunis/examples/fitxa-funcions.txt \
           usr/share/doc/velunis/examples/fitxa-derivades.txt; do
    [ -e "$root/$f" ] || fail "the package lacks $f"
  done
  # Every file the installed README links to is installed beside it.
  doc="$root/usr/share/doc/velunis"
  for link in $(grep -oE '\]\([^)#:]+\)' "$doc/README.md" | sed 's/^](//; s/)$//'); do
    [ -e "$doc/$link" ] || fail "the README links to $link, which the package lacks"
  done
  grep -q "<screenshot type=\"default\">" "$root/usr/share/metainfo/cat.velunis.Velunis.metainfo.xml" ||
    fail "the metainfo has no screenshot"
  # Each icon is as large as its folder says (the PNG header's width and height).
  for size in 16 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/velunis.png"
    [ -e "$png" ] || fail "no ${size}x${size} icon"
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
    [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
  done
  grep -q "<svg" "$root/usr/share/icons/hicolor/scalable/apps/velunis.svg" || fail "the SVG icon is no SVG"
  echo "package $(basename "$deb"): fields and files as expected"
  ;;
lintian)
  # Lintian's verdict depends only on the package's bytes, lintian itself
  # and how it is set up: while all of them stay the same, the report made
  # for them is read again instead of spending seconds making it anew.
  deb=$(package)
  options=(--tag-display-limit 0)
  key=$( {
    sha256sum < "$deb"
    dpkg-query -W -f='${Package} ${Version}\n' lintian
    dpkg-vendor --query Vendor
    echo "${options[*]} ${LINTIAN_PROFILE-}"
    cat /etc/lintianrc "${XDG_CONFIG_HOME:-$HOME/.config}/lintian/lintianrc" "$HOME/.lintianrc" 2>/dev/null || true
  } | sha256sum)
  if [ -f "$work/lintian.key" ] && [ "$(cat "$work/lintian.key")" = "$key" ] && [ -f "$work/lintian.report" ]; then
    echo "the same package and lintian as when lintian last checked it: its report again"
  else
    rm -f "$work/lintian.key" "$work/lintian.report"
    status=0
    lintian "${options[@]}" "$deb" >"$work/lintian.new" 2>&1 || status=$?
    # 0: nothing at the failing level, 1: something at it; anything else is
    # lintian itself failing, and no verdict.
    if [ "$status" -gt 1 ]; then cat "$work/lintian.new"; fail "lintian did not run (status $status)"; fi
    mv "$work/lintian.new" "$work/lintian.report"
    echo "$key" > "$work/lintian.key"
  fi
  cat "$work/lintian.report"
  if grep -q "^E:" "$work/lintian.report"; then fail "lintian reports errors"; fi
  echo "package $(basename "$deb"): lintian clean of errors"
  ;;
validators)
  package >/dev/null
  desktop-file-validate "$root/usr/share/applications/cat.velunis.Velunis.desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$root/usr/share/metainfo/cat.velunis.Velunis.metainfo.xml" || fail "appstreamcli validate"
  page_text=$(mktemp)
  trap 'rm -f "$page_text"' EXIT
  for page in usr/share/man/man1/velunis.1.gz usr/share/man/en/man1/velunis.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/$page" 2>&1 >"$page_text") || fail "man -l $page"
    [ -z "$warnings" ] || fail "man -l $page warns: $warnings"
    grep -q -- "--headless" "$page_text" || fail "$page renders without its options"
  done
  echo "desktop entry, metainfo and manual pages valid"
  ;;
run)
  package >/dev/null
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  for program in velunis velunis-headless; do
    run_installed "$root/usr/bin/$program" "deb-$program" "$scratch" "$root/usr/share/doc/velunis/examples"
  done
  echo "the unpacked programs run"
  ;;
install)
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  cmake --install "$build" --prefix "$scratch/prefix" >/dev/null || fail "cmake --install"
  for program in velunis velunis-headless; do
    run_installed "$scratch/prefix/bin/$program" "prefix-$program" "$scratch" "$scratch/prefix/share/doc/velunis/examples"
  done
  echo "the programs installed with cmake --install run"
  ;;
*)
  fail "unknown step $step"
  ;;
esac
