#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the web page into build-web/site/: index.html, velunis.js and
# velunis.wasm, the page's script, the web app manifest, the icons and the
# service worker. Any static web server can serve that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_deps.sh build web
# Debian's emscripten finds its JavaScript optimiser's parser (acorn) here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

# The font converters run on this machine: they come from the native build.
if [ ! -f build/CMakeCache.txt ]; then
  source tools/build_options.sh
  cmake -S . -B build "${velunis_run_options[@]}" >/dev/null
fi
cmake --build build --target make_fonts make_pdf_font make_icon -j"$jobs" >/dev/null

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVELUNIS_DEVELOPER=ON -DVELUNIS_MAKE_FONTS="$PWD/build/make_fonts" >/dev/null
# The program is linked afresh every time: the link tells which patterns
# of src/app/web/never_waits.txt match no function (a function renamed or
# inlined), and such a pattern would leave its function instrumented
# without anyone noticing, so the build stops.
rm -f build-web/site/velunis.js build-web/site/velunis.wasm
log=build-web/build.log
cmake --build build-web -j"$jobs" 2>&1 | tee "$log"
if grep -E "Asyncify (remove|add|only)list contained a non-matching pattern|ASYNCIFY list contains" "$log" >&2; then
  echo "never_waits.txt: the patterns above match no function in the build" >&2
  rm -f build-web/site/velunis.js build-web/site/velunis.wasm
  exit 1
fi

# Only the functions of src/app/web/catching.txt catch exceptions; a name
# that no longer matches (a function renamed, its parameters changed) would
# silently let its exceptions through, so the build stops.
defined=$(find build-web/src -name '*.o' -exec llvm-nm-14 --defined-only {} + | awk '{print $3}' | sort -u)
while read -r name; do
  case "$name" in ''|'#'*) continue ;; esac
  grep -qxF "$name" <<<"$defined" || { echo "catching.txt: no function $name in the build" >&2; exit 1; }
done < src/app/web/catching.txt

site=build-web/site
cp web/index.html web/velunis-page.js web/velunis.css web/manifest.webmanifest "$site/"
# The picture the package's metainfo shows, where the site is published.
cp docs/screenshot.png "$site/screenshot.png"
# The package's icon (tools/make_icon.cpp), under the names the page gives it.
build/make_icon "$site" 192 512
mv "$site/velunis.svg" "$site/icon.svg"
for size in 192 512; do mv "$site/velunis-$size.png" "$site/icon-$size.png"; done
# The service worker caches the files of this build; a new build gets a
# new cache name, so a visit after an update fetches everything afresh.
files=(index.html velunis-page.js velunis.css velunis.js velunis.wasm manifest.webmanifest icon.svg icon-192.png icon-512.png)
version=$(cd "$site" && cat "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf '"./%s",' "${files[@]}")
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|[\"./\",${list%,}]|" web/service-worker.js > "$site/service-worker.js"
echo "The site is in $site ($(du -sh "$site" | cut -f1), version $version)"
