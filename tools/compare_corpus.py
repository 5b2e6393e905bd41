#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the key scripts that tools/compare_runs.sh runs on two builds.

tools/compare_corpus.py DIR

Each line of DIR/runs.txt is one run: a script name and the command tail.
The corpus is deterministic: every study option on a set of functions with
poles, roots, kinks and oscillation, the two-function studies, and seeded
random scripts drawn from the keys the program reacts to.
"""
import os
import random
import sys

FUNCTIONS = [
    "X^2-2", "SIN(X)", "1/X", "X*X*X-3*X", "TAN(X)", "TAN(2*X)", "1/(X*X-2)", "ABS(X)", "X*ABS(X)",
    "SQR(X)", "LOG(X)", "EXP(X)-3", "(1-X^2)^.5", "X^(1/3)", "SIN(1/X)", "SIN(10*X)", "COS(X/2)",
    "1/SIN(3*X)", "INT(X)", "SGN(X)", "X^.5", "ATN(X)", "1/(X^2-.0001)", "X^4-X^2", "EXP(-X*X)",
]
TWO_FUNCTIONS = [("X^2-2", "SIN(X)"), ("X", "-X"), ("1/X", "X"), ("X*X", "2-X*X"), ("TAN(X)", "X")]
OPTIONS = "123456789ABCDEFGH"
VALUES = {
    "1": "0.7{Enter}", "2": "0.5{Enter}", "8": "0.3{Enter}", "9": "-1{Enter}2{Enter}",
    "A": "-1{Enter}2{Enter}", "H": "0{Enter}",
}
STUDY_TAILS = ["", "C", "R"]
ALL_TAILS = ["", "E", "C", "2", "M", "N", "R"]

KEYS = (list("XSINCOTALGEPBxsn0123456789.+-*/^()") +
        ["{Left}", "{Right}", "{Up}", "{Down}", "{Del}", "{Backspace}", "{Space}", "{Home}", "{End}", "{PgUp}",
         "{PgDn}", "{Enter}", "{Enter}", "{Esc}", "{Tab}", "{F1}", "{F2}", "{F4}", "{F5}", "{F9}", "{Ctrl+A}",
         "{Ctrl+L}", "M", "I", "O", "R", "T", "D", "F", "H", "K", "Q", ";", "n", "s", "y", "C", "C", "C"])
PHRASES = (["{Tab}s%s{Enter}" % f for f in FUNCTIONS[:8]] + ["{Tab}sX{Down}-X{Enter}"] +
           ["O" + o for o in OPTIONS] + ["T", "R-1{Enter}1{Enter}"])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    runs = []

    def add(name, keys, tails):
        with open(os.path.join(out, name + ".keys"), "w", encoding="utf-8") as f:
            f.write(keys)
        runs.extend("%s %s" % (name, t) for t in tails)

    for i, f in enumerate(FUNCTIONS):
        for o in OPTIONS:
            keys = "A" + f + "{Enter}O" + o + VALUES.get(o, "") + "C" * 15 + "I" + "C" * 4 + "{Esc}O3" + "C" * 8
            add("f%02d_%s" % (i, o), keys, STUDY_TAILS)
    for i, (f, g) in enumerate(TWO_FUNCTIONS):
        keys = "A" + f + "{Down}" + g + "{Enter}T" + "C" * 12 + "I" + "C" * 4 + "R-1{Enter}1{Enter}" + "C" * 6 + "I"
        add("two%02d" % i, keys, STUDY_TAILS)
    rng = random.Random(20270104)
    for i in range(150):
        keys = "A" + rng.choice(PHRASES[:9])
        for _ in range(rng.randint(20, 120)):
            if rng.random() < 0.06:
                keys += "{wait %d}" % rng.randint(0, 400)
            keys += rng.choice(PHRASES) if rng.random() < 0.12 else rng.choice(KEYS)
        add("random%03d" % i, keys, [rng.choice(ALL_TAILS)])
    with open(os.path.join(out, "runs.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(runs) + "\n")


main()
