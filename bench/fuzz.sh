#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Fuzzes the formula compiler and evaluator for SECONDS (default 60) with
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer. Needs clang.
# Not part of the test suite. Findings land in the build folder as crash-*.
#   bench/fuzz.sh [SECONDS]        build folder: build-fuzz (or $FUZZ_BUILD_DIR)
set -eu

seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${FUZZ_BUILD_DIR:-"$root/build-fuzz"}
cxx=${CLANGXX:-clang++}

mkdir -p "$out/corpus"
sources="core/compiled_expression.cpp expr/compiler.cpp expr/evaluator.cpp expr/program_recorder.cpp
         expr/program_steps.cpp platform/checked_math.cpp"
set --
for s in $sources; do set -- "$@" "$root/src/$s"; done

echo "building $out/expr_fuzz"
"$cxx" -std=c++20 -O1 -g -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -Wall -Wextra -Wpedantic -Wshadow -Werror \
    -I"$root/src" "$here/expr_fuzz.cpp" "$@" -o "$out/expr_fuzz"

# Seeds: x = 1 (four bytes, little endian) and a formula of the help pages.
seed() { printf '\000\000\200\077%s' "$2" > "$out/corpus/seed-$1"; }
seed 1 'X^2-2'
seed 2 '2*SIN(X)^2'
seed 3 '5*(x-2*sin(x))'
seed 4 'ABS(SIN(X))+(1+(X))'
seed 5 'SIN(3.1416/2)+3*(TAN(3.1416/6))^(1/2)-3^(1/3)/(LOG(24/3)-3)'
seed 6 '(-1)*(-1)*(-1)*(-1)*(-1)*(-1)*(-1)*(X)(1/X)'
seed 7 'ASG(X)+ACG(X)-ATG(P)/LN(NE)*EXP(X)^ALO(.5)'

cat > "$out/formula.dict" <<'DICT'
"SIN("
"SIG("
"COS("
"COG("
"TAN("
"TAG("
"ASI("
"ASG("
"ACO("
"ACG("
"ATA("
"ATG("
"ABS("
"LN("
"LOG("
"ALO("
"ALN("
"EXP("
"PI"
"NE"
"(-"
"(+"
")("
"X^"
DICT

cd "$out"
./expr_fuzz -max_total_time="$seconds" -max_len=71 -dict=formula.dict corpus
