// SPDX-License-Identifier: GPL-2.0-or-later
// The studies against the truth on many functions drawn at random from the
// families of tests/support/study_families.h: the share of draws whose list
// holds, per family, and the seed of every draw that fails (run it again
// with --seed SEED --draws 1).
//   study_families_bench [--draws N] [--seed S] [--family NAME] [--quiet]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "support/study_families.h"

// Draws random study cases one after another, runs and judges each, and tallies failures by family
// and by option. The arguments are settled first, and a bad one ends the run with 2 before
// anything is drawn. Each draw then passes from MakeDraw to RunAndJudge, whose list of problems is
// empty when the draw holds. Failed draws are described as they occur unless --quiet is given, and
// they do not change the exit code, which stays 0.
int main(int argc, char** argv) {
    using namespace velunis::testing;
    long draws = 10000;
    uint64_t seed = std::random_device{}();
    // random_device yields 32 bits a call, so two calls fill the upper and lower halves of the
    // seed.
    seed = (seed << 32) ^ std::random_device{}();
    std::string only;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--draws" && i + 1 < argc) {
            draws = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--family" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            std::fprintf(stderr, "usage: %s [--draws N] [--seed S] [--family NAME] [--quiet]\n", argv[0]);
            return 2;
        }
    }
    const auto& all = families::All();
    // Stays -1 when no family was asked for, and goes to MakeDraw in that form.
    int family = -1;
    for (size_t i = 0; i < all.size(); ++i) {
        if (only == all[i].name) family = static_cast<int>(i);
    }
    if (!only.empty() && family < 0) {
        std::fprintf(stderr, "no family %s\n", only.c_str());
        return 2;
    }
    std::printf("draws %ld, first seed %llu\n", draws, static_cast<unsigned long long>(seed));
    struct Count {
        long draws = 0, failures = 0;
    };
    std::map<std::string, Count> counts;
    std::map<char, Count> by_option;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < draws; ++i) {
        // Every draw has its own seed, so one can be repeated alone: from first seed 100, the
        // third draw uses 102.
        const Draw d = MakeDraw(seed + static_cast<uint64_t>(i), family);
        const std::vector<std::string> problems = RunAndJudge(d);
        // The first use of a key creates its zeroed count, so only families and options that were
        // drawn get a row.
        Count& c = counts[d.family];
        Count& o = by_option[d.option];
        ++c.draws;
        ++o.draws;
        if (problems.empty()) continue;
        ++c.failures;
        ++o.failures;
        if (quiet) continue;
        std::printf("FAIL %s\n", Describe(d).c_str());
        for (const std::string& p : problems) std::printf("    %s\n", p.c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\n%-16s %7s %8s %7s\n", "family", "draws", "failures", "rate");
    long total = 0, failed = 0;
    for (const auto& [name, c] : counts) {
        // No guard against zero is needed, since a row exists only after a draw; 3 failures in 200
        // print 1.5%.
        std::printf("%-16s %7ld %8ld %6.1f%%\n", name.c_str(), c.draws, c.failures, 100.0 * c.failures / c.draws);
        total += c.draws;
        failed += c.failures;
    }
    // The total can be 0, with --draws 0, hence the test before dividing.
    std::printf("%-16s %7ld %8ld %6.1f%%\n", "all", total, failed, total ? 100.0 * failed / total : 0.0);
    std::printf("\n%-16s %7s %8s %7s\n", "option", "draws", "failures", "rate");
    for (const auto& [option, c] : by_option) {
        std::printf("%-16c %7ld %8ld %6.1f%%\n", option, c.draws, c.failures, 100.0 * c.failures / c.draws);
    }
    std::printf("\n%.1f s, %.2f ms a draw\n", seconds, total ? 1000 * seconds / total : 0.0);
    return 0;
}
