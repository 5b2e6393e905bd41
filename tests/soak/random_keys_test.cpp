// SPDX-License-Identifier: GPL-2.0-or-later
// A random-key soak: seeded scripts of keys the program reacts to, run in
// every profile and with the switches M, N and R. Every run must end by
// itself in bounded virtual time, with no crash and no sanitizer report.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "support/headless_run.h"
#include "support/random_keys.h"

namespace velunis {
namespace {

struct SoakConfig {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const SoakConfig& c, std::ostream* out) {
    *out << c.name << ":";
    for (const std::string& a : c.args) *out << " " << a;
}

class RandomKeySoak : public ::testing::TestWithParam<SoakConfig> {};

// Keys per configuration; the whole soak runs tens of thousands.
// VELUNIS_SOAK_KEYS sets another count (bench/soak.sh).
int KeysPerConfig() {
    const char* env = std::getenv("VELUNIS_SOAK_KEYS");
    return env != nullptr ? std::max(1, std::atoi(env)) : 6000;
}
constexpr int kPicksPerScript = 600;

TEST_P(RandomKeySoak, EveryRunEndsByItself) {
    const SoakConfig& config = GetParam();
    int64_t keys_run = 0;
    const int64_t keys_wanted = KeysPerConfig();
    for (uint32_t seed = 1; keys_run < keys_wanted; ++seed) {
        const std::string script = testing::RandomKeyScript(seed * 7919u + static_cast<uint32_t>(config.args.size()),
                                                            kPicksPerScript);
        auto run = testing::RunScript(script, config.args);
        // A run may end before its script does (the form's exit, say):
        // only the keys the program read count.
        const size_t read = run.frontend->KeysRead();
        const size_t in_script = read + run.frontend->KeysLeft();
        keys_run += static_cast<int64_t>(read);
        // Bounded virtual time: the start-up minute, then at most a few
        // seconds of pauses per key.
        EXPECT_LE(run.frontend->NowMs(), 65000 + static_cast<int64_t>(in_script) * 5000) << config.name << " seed " << seed;
        ASSERT_GT(read, 0u) << config.name << " seed " << seed << ": not even the title screen's key was read";
    }
    EXPECT_GE(keys_run, keys_wanted);
    std::printf("soak %s: %lld keys read\n", config.name, static_cast<long long>(keys_run));
}

INSTANTIATE_TEST_SUITE_P(Profiles, RandomKeySoak,
                         ::testing::Values(SoakConfig{"VGA", {}}, SoakConfig{"EGA", {"E"}},
                                           SoakConfig{"CGA1", {"C"}}, SoakConfig{"CGA2", {"2"}},
                                           SoakConfig{"M", {"M"}}, SoakConfig{"N", {"N", "C"}},
                                           SoakConfig{"R", {"R"}}, SoakConfig{"LowMemory", {"--low-memory"}}),
                         [](const ::testing::TestParamInfo<SoakConfig>& p) { return std::string(p.param.name); });

#if !defined(__SANITIZE_ADDRESS__)
TEST(RandomKeySoakMemory, MemoryInUseDoesNotGrow) {
    auto batch = [](uint32_t first_seed) {
        for (uint32_t seed = first_seed; seed < first_seed + 10; ++seed) testing::RunScript(testing::RandomKeyScript(seed, 300));
    };
    batch(100);   // warm-up: caches and static tables
    const size_t before = mallinfo2().uordblks;
    batch(200);
    batch(300);
    const size_t after = mallinfo2().uordblks;
    EXPECT_LT(after, before + 256 * 1024) << "before " << before << " after " << after;
}
#endif

}  // namespace
}  // namespace velunis
