// SPDX-License-Identifier: GPL-2.0-or-later
// The studies against the truth on functions drawn from families with
// known features (tests/support/study_families.h), with a fixed seed:
// bench/study_families_bench runs many more draws with a random one.
#include <gtest/gtest.h>

#include <string>

#include "support/study_families.h"

namespace velunis {
namespace {

using testing::Draw;
using testing::MakeDraw;
using testing::RunAndJudge;

constexpr uint64_t kSeed = 20270104;
constexpr int kDrawsPerFamily = 40;

class StudyFamiliesTest : public ::testing::TestWithParam<size_t> {};

TEST_P(StudyFamiliesTest, EveryListedResultIsTrueAndEveryTrueOneIsListed) {
    const size_t family = GetParam();
    for (int i = 0; i < kDrawsPerFamily; ++i) {
        const Draw d = MakeDraw(kSeed + family * 1000 + static_cast<uint64_t>(i), static_cast<int>(family));
        for (const std::string& problem : RunAndJudge(d)) ADD_FAILURE() << testing::Describe(d) << ": " << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, StudyFamiliesTest, ::testing::Range<size_t>(0, testing::families::All().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                             return std::string(testing::families::All()[param.param].name);
                         });

}  // namespace
}  // namespace velunis
