#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the web page and serves it on http://localhost:PORT/ (8000 unless
# given) for a try; Ctrl+C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
tools/build_web.sh
echo "Velunis: http://localhost:$port/  (a profile: http://localhost:$port/?tail=C)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
