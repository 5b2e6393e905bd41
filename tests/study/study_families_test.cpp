// SPDX-License-Identifier: GPL-2.0-or-later
// The studies against the truth on functions drawn from families with
// known features (tests/support/study_families.h), with a fixed seed:
// bench/study_families_bench runs many more draws with a random one.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/study_families.h"

namespace velunis {
namespace {

using testing::Draw;
using testing::MakeDraw;
using testing::RunAndJudge;

constexpr uint64_t kSeed = 20270104;
constexpr int kDrawsPerFamily = 40;

// Families the studies do not hold yet, with the share of draws that failed
// over 10,000 random draws of the bench. Their fixed-seed draws may fail, but
// no more often than that (with room for the few draws the suite makes).
struct KnownFailure {
    std::string_view family;
    double bench_rate;
};
constexpr KnownFailure kKnownFailures[] = {
    {"cancellation", 0.310},  {"close_poles", 0.369}, {"domain_end", 0.197}, {"intersection", 0.108},
    {"jump_or_limit", 0.272}, {"oscillation", 0.296}, {"polynomial", 0.001}, {"reciprocal_trig", 0.579},
    {"trig", 0.284},          {"two_poles", 0.455},
};

const KnownFailure* KnownFailureOf(std::string_view family) {
    for (const KnownFailure& k : kKnownFailures) {
        if (k.family == family) return &k;
    }
    return nullptr;
}

class StudyFamiliesTest : public ::testing::TestWithParam<size_t> {};

TEST_P(StudyFamiliesTest, EveryListedResultIsTrueAndEveryTrueOneIsListed) {
    const size_t family = GetParam();
    const std::string name = testing::families::All()[family].name;
    const KnownFailure* known = KnownFailureOf(name);
    int failed = 0;
    for (int i = 0; i < kDrawsPerFamily; ++i) {
        const Draw d = MakeDraw(kSeed + family * 1000 + static_cast<uint64_t>(i), static_cast<int>(family));
        const std::vector<std::string> problems = RunAndJudge(d);
        if (problems.empty()) continue;
        ++failed;
        if (known != nullptr) continue;
        for (const std::string& problem : problems) ADD_FAILURE() << testing::Describe(d) << ": " << problem;
    }
    if (known != nullptr) {
        // Twice the bench's share, and two draws more: the suite's draws are few.
        EXPECT_LE(failed, 2 * known->bench_rate * kDrawsPerFamily + 2)
            << name << " fails more often than the bench found";
    }
}

INSTANTIATE_TEST_SUITE_P(Families, StudyFamiliesTest, ::testing::Range<size_t>(0, testing::families::All().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                             return std::string(testing::families::All()[param.param].name);
                         });

}  // namespace
}  // namespace velunis
