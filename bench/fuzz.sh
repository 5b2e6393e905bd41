#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs every libFuzzer target of fuzz/ for SECONDS each (default 60), built
# with clang under AddressSanitizer and UndefinedBehaviorSanitizer, and
# prints the executions and the findings of each. Not part of the test suite.
#   bench/fuzz.sh [SECONDS] [TARGET...]
# Build folder: build-fuzz (or $FUZZ_BUILD_DIR). Corpora grow in
# build-fuzz/corpus/TARGET; findings land in build-fuzz/findings/TARGET.
# Exit status 1 when any target found something.
set -euo pipefail

seconds=${1:-60}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_BUILD_DIR:-"$root/build-fuzz"}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(key_script_fuzz number_format_fuzz escp_pdf_fuzz expr_fuzz program_fuzz structured_keys_fuzz)

"$root/tools/install_deps.sh" clang libclang-rt-14-dev
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="${CLANGXX:-clang++}" \
  -DVELUNIS_FUZZ=ON -DVELUNIS_WINDOW=OFF -DVELUNIS_BENCH=OFF >/dev/null
cmake --build "$out" --target fuzz_targets -j"${FUZZ_JOBS:-6}" >/dev/null

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# fontconfig keeps its caches for the life of the process.
export LSAN_OPTIONS=suppressions="$root/tools/lsan.supp"

# Seeds: what the tests already use.
seed_corpus() {
  local target=$1 dir=$2
  mkdir -p "$dir"
  case $target in
    key_script_fuzz)
      cp "$root"/tests/scenarios/*.keys "$dir"/ ;;
    program_fuzz)
      # First byte: the configuration; then the script.
      local i=0
      for f in "$root"/tests/scenarios/*.keys; do
        { printf "\\$(printf '%03o' $((i % 8)))"; cat "$f"; } > "$dir/$(basename "$f")"
        i=$((i + 1))
      done ;;
    structured_keys_fuzz)
      # The bytes are choices, not text: a few of every length to start from.
      for n in 1 2 3 4 5 6 7 8; do
        head -c $((n * 64)) /dev/zero | tr '\0' "\\$(printf '%03o' $((n * 29)))" > "$dir/seed-$n"
      done ;;
    escp_pdf_fuzz)
      printf 'Text\r\n\033E bold \033F\016wide\r\n\033*\005\004\000\377\201\201\377\f' > "$dir/seed-1"
      printf '\033D\010\020\000\tTAB\t\033J\044\033K\003\000\252\125\252\r\n' > "$dir/seed-2"
      cp "$root"/tests/output/golden/*.escp "$dir"/ ;;
    number_format_fuzz)
      printf '\000\000\200\077 1.5E+3' > "$dir/seed-1"
      printf '\377\377\177\177-.000123d-4' > "$dir/seed-2" ;;
    expr_fuzz)
      local n=1
      for f in 'X^2-2' '2*SIN(X)^2' '5*(x-2*sin(x))' 'ABS(SIN(X))+(1+(X))' \
               'SIN(3.1416/2)+3*(TAN(3.1416/6))^(1/2)-3^(1/3)/(LOG(24/3)-3)' \
               '(-1)*(-1)*(-1)*(-1)*(-1)*(-1)*(-1)*(X)(1/X)' 'ASG(X)+ACG(X)-ATG(P)/LN(NE)*EXP(X)^ALO(.5)'; do
        printf '\000\000\200\077%s' "$f" > "$dir/seed-$n"
        n=$((n + 1))
      done ;;
  esac
}

# Words the targets read, so that the fuzzer reaches past the first brace.
write_dict() {
  case $1 in
    key_script_fuzz|program_fuzz)
      for k in Enter Esc Tab Backspace Space Del Up Down Left Right PgUp PgDn Home End F1 F2 F4 F5 F9 F10 \
               Ctrl+A Ctrl+C Ctrl+L Ctrl+Left LBrace '#200' 'wait 100' 'wait 2000'; do
        printf '"{%s}"\n' "$k"
      done
      printf '"%s"\n' 'X^2-2' 'SIN(X)' '1/X' 'EXP(X*1000)' 'O1' 'O3' 'O9' 'OB' 'OF' ;;
    expr_fuzz)
      for w in 'SIN(' 'SIG(' 'COS(' 'COG(' 'TAN(' 'TAG(' 'ASI(' 'ASG(' 'ACO(' 'ACG(' 'ATA(' 'ATG(' 'ABS(' \
               'LN(' 'LOG(' 'ALO(' 'ALN(' 'EXP(' 'PI' 'NE' '(-' '(+' ')(' 'X^'; do
        printf '"%s"\n' "$w"
      done ;;
    *) : ;;
  esac
}

max_len() {
  case $1 in
    expr_fuzz) echo 71 ;;
    program_fuzz|structured_keys_fuzz) echo 2048 ;;
    *) echo 4096 ;;
  esac
}

status=0
total_runs=0
for t in "${targets[@]}"; do
  corpus="$out/corpus/$t"
  findings="$out/findings/$t"
  mkdir -p "$findings"
  seed_corpus "$t" "$corpus"
  dict="$out/$t.dict"
  write_dict "$t" > "$dict"
  dict_arg=()
  [ -s "$dict" ] && dict_arg=(-dict="$dict")
  before=$(ls "$findings" | wc -l)
  log="$out/$t.log"
  "$out/fuzz/$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=60 -rss_limit_mb=4096 \
    -artifact_prefix="$findings/" -print_final_stats=1 "${dict_arg[@]}" "$corpus" > "$log" 2>&1 || true
  runs=$(awk '/stat::number_of_executed_units/{print $2}' "$log" | tail -1)
  found=$(( $(ls "$findings" | wc -l) - before ))
  [ -n "$runs" ] || runs=0
  [ "$found" -eq 0 ] || status=1
  if [ "$found" -ne 0 ]; then grep -E 'ERROR|SUMMARY|failed' "$log" | head -5; fi
  total_runs=$((total_runs + runs))
  echo "fuzz $t: $runs executions in $seconds s, $found findings"
done
echo "fuzz: $total_runs executions in ${#targets[@]} targets"
exit $status
