// SPDX-License-Identifier: GPL-2.0-or-later
// The studies against the truth on functions drawn from families with
// known features (tests/support/study_families.h), with a fixed seed:
// bench/study_families_bench runs many more draws with a random one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

// Draws the random ones once found wrong, made by hand.
TEST(StudyFamiliesTest, DrawsOnceFoundWrong) {
    Draw root;
    // The column at the root, the left end of the domain, has its x
    // rounded just outside it and no value.
    root.family = "domain_end";
    root.f = "5.19*(X+.119)^1.5";
    root.option = '3';
    root.axes = {{".02", 12}, {"5", 7}};
    root.tail = "E";
    root.truth = {{-0.119L}};
    Draw tangent;
    // The steps towards the end of the domain reach the resolution of x.
    tangent.family = "domain_end";
    tangent.f = "-.694*(X-.25)^.25";
    tangent.option = '8';
    tangent.typed = ".25";
    tangent.axes = {{".2", 8}, {".5", 3}};
    tangent.tail = "CR";
    tangent.slope = [](long double x) {
        return x == 0.25L ? -std::numeric_limits<long double>::infinity() : -.694L * .25L * std::pow(x - .25L, -.75L);
    };
    for (const Draw& d : {root, tangent}) {
        for (const std::string& problem : RunAndJudge(d)) ADD_FAILURE() << testing::Describe(d) << ": " << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, StudyFamiliesTest, ::testing::Range<size_t>(0, testing::families::All().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                             return std::string(testing::families::All()[param.param].name);
                         });

}  // namespace
}  // namespace velunis
