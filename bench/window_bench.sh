#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window under Xvfb, measured from /proc: the CPU it uses while it waits
# on the title screen, the information screen and the main form, the CPU and
# pictures a second while five curves are drawn, and the time from start to
# the first picture. Needs Xvfb and xdotool.
#   bench/window_bench.sh [seconds idle, 20] [renderer auto|gpu|software]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
renderer=${2:-auto}
bin=${VELUNIS_BINARY:-build/velunis}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_bench: $tool is missing (apt-get install xvfb xdotool)" >&2; exit 1; }
done
[ -x "$bin" ] || { echo "window_bench: build $bin first" >&2; exit 1; }

display=":$((100 + $$ % 400))"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy VELUNIS_WINDOW_STATS=1
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now_ms() { date +%s%3N; }
stats=$(mktemp)

# Title screen, information screen, the short greeting: a key ends each.
# Starts the program, waits for its window, types `keys`; sets pid, window
# and started (ms).
start() {
  started=$(now_ms)
  if [ "$renderer" = auto ]; then "$bin" 2>"$stats" & else "$bin" --renderer "$renderer" 2>"$stats" & fi
  pid=$!
  window=$(xdotool search --sync --name '^Velunis$' | head -1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.5
}
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
# CPU percent of one core over `1` seconds.
cpu_over() {
  local t0 t1
  t0=$(ticks "$pid")
  sleep "$1"
  t1=$(ticks "$pid")
  awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$1" 'BEGIN { printf "%.2f", 100 * d / hz / s }'
}
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" "$stats"; }

printf '%-22s %10s\n' "screen ($renderer)" "CPU %"
for screen in title information main_form; do
  start
  case $screen in
    information) xdotool key space ;;
    main_form) xdotool key space; sleep 0.3; xdotool key space; sleep 0.3; xdotool key space ;;
  esac
  sleep 1
  printf '%-22s %10s\n' "$screen" "$(cpu_over "$seconds")"
  stop
done
echo "renderer used: $(field renderer)"

# Start to first picture, five starts on the X server now warm (the first
# client of a fresh Xvfb pays for the server's own start); the median.
firsts=()
# No xdotool here: its search polls the server while the window starts.
for _ in 1 2 3 4 5; do
  started=$(now_ms)
  "$bin" 2>"$stats" &
  pid=$!
  sleep 1
  stop
  first_ms=$(field first_picture_epoch_ms)
  [ -n "$first_ms" ] && firsts+=($((first_ms - started)))
done
first=$(printf '%s\n' "${firsts[@]}" | sort -n | awk '{v[NR]=$1} END {if (NR) printf "%d (%d-%d)", v[int((NR+1)/2)], v[1], v[NR]}')

# Five curves at the window's own pace (about a second each); the pictures
# of the same run without the drawing are taken off.
curves() {
  start
  xdotool key space; sleep 0.3; xdotool key space; sleep 0.3; xdotool key space; sleep 0.3
  for f in "X^2-2" "2*SIN(X)^2" "5*(X-2*SIN(X))" "ABS(SIN(X))+(1+(X))" "1/X"; do
    xdotool type --delay 20 "$f"; xdotool key Down
  done
  sleep 0.5
}
curves
stop
before=$(field pictures)
curves
xdotool key Return
cpu=$(cpu_over 5)
stop
after=$(field pictures)
rate=n/a
[ -n "$before" ] && [ -n "$after" ] && rate=$(awk -v n=$((after - before)) 'BEGIN { printf "%.1f", n / 5 }')
printf '%-22s %10s %8s pictures/s\n' "drawing five curves" "$cpu" "$rate"
printf '%-22s %10s ms\n' "first picture, median" "${first:-n/a}"
rm -f "$stats"
