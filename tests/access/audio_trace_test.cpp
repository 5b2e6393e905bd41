// SPDX-License-Identifier: GPL-2.0-or-later
// The audio trace against the sample store it is made from.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "plot/audio_trace.h"
#include "plot/canvas.h"
#include "support/headless_run.h"
#include "platform/tones.h"

namespace velunis::testing {
namespace {

// Keeps what the program asked to play and whether it was stopped.
class ListeningFrontend : public HeadlessFrontend {
public:
    using HeadlessFrontend::HeadlessFrontend;
    void PlayTones(const ToneSequence& tones) override {
        played.push_back(tones);
        started_ms.push_back(NowMs());
    }
    void StopTones() override { stopped_ms.push_back(NowMs()); }
    std::vector<ToneSequence> played;
    std::vector<int64_t> started_ms;
    std::vector<int64_t> stopped_ms;
};

struct Heard {
    std::vector<float> click_x;  // x of the columns with a click
    int silent = 0;
};

// Checks every step against its column's sample and what the graph shows.
Heard CheckAgainstSamples(const HeadlessRun& run, const ToneSequence& tones) {
    const ProgramState& s = run.v->state;
    Heard heard;
    EXPECT_EQ(tones.steps.size(), static_cast<size_t>((kLastPlotColumn - kFirstPlotColumn) / s.PlotStep + 1));
    EXPECT_NEAR(tones.step_ms * static_cast<double>(tones.steps.size()), kTraceMs, 1e-6);
    float before = NAN;
    for (size_t i = 0; i < tones.steps.size(); ++i) {
        const int c = kFirstPlotColumn + static_cast<int>(i) * s.PlotStep;
        const float y = run.v->samples.SampleValue(kFirstSlot, c);
        const bool defined = run.v->samples.SampleMark(kFirstSlot, c) != 'N';
        const ToneStep& step = tones.steps[i];
        if (!defined || y < s.YLower || y > s.YUpper) {
            EXPECT_EQ(step.hz, 0) << "column " << c << " y " << y;
            EXPECT_FALSE(step.click) << "column " << c;
            ++heard.silent;
            before = NAN;
            continue;
        }
        // Two octaves over the Y range, evenly in pitch.
        const double octaves = std::log2(step.hz / kTraceLowHz);
        EXPECT_NEAR(octaves, 2.0 * (y - s.YLower) / (s.YUpper - s.YLower), 1e-4) << "column " << c;
        const bool crossed = !std::isnan(before) && ((before < 0 && y >= 0) || (before > 0 && y <= 0));
        EXPECT_EQ(step.click, crossed) << "column " << c;
        if (step.click) heard.click_x.push_back(ColumnX(s, static_cast<float>(c)));
        before = y;
    }
    return heard;
}

HeadlessRun Drawn(const std::string& formula) {
    return RunScriptOn(std::make_unique<ListeningFrontend>(ParseKeyScript("A" + formula + "{Enter}")));
}

TEST(AudioTrace, ParabolaRisesFromItsVertexAndClicksAtItsRoots) {
    const HeadlessRun run = Drawn("X^2-2");
    const ToneSequence tones = AudioTrace(*run.v);
    const Heard heard = CheckAgainstSamples(run, tones);
    // Off the graph above y = 4 beyond |x| = 2.449: silent at both ends.
    EXPECT_GT(heard.silent, 0);
    EXPECT_EQ(tones.steps.front().hz, 0);
    ASSERT_EQ(heard.click_x.size(), 2u);
    EXPECT_NEAR(heard.click_x[0], -std::sqrt(2.0f), 0.03f);
    EXPECT_NEAR(heard.click_x[1], std::sqrt(2.0f), 0.03f);
    // Lowest at the vertex, y = -2: half an octave above the bottom of -4..4.
    float lowest = 1e9f;
    for (const ToneStep& step : tones.steps) {
        if (step.hz > 0) lowest = std::min(lowest, step.hz);
    }
    EXPECT_NEAR(std::log2(lowest / kTraceLowHz), 0.5, 0.01);
}

TEST(AudioTrace, TangentIsSilentAtItsPolesAndClicksOnlyAtItsRoots) {
    const HeadlessRun run = Drawn("TAN(X)");
    const ToneSequence tones = AudioTrace(*run.v);
    const Heard heard = CheckAgainstSamples(run, tones);
    const ProgramState& s = run.v->state;
    for (size_t i = 0; i < tones.steps.size(); ++i) {
        const float x = ColumnX(s, static_cast<float>(kFirstPlotColumn + static_cast<int>(i) * s.PlotStep));
        for (float pole : {-1.5f, -0.5f, 0.5f, 1.5f}) {
            if (std::abs(x - pole * std::numbers::pi_v<float>) < 0.2f) {
                EXPECT_EQ(tones.steps[i].hz, 0) << "x " << x;
            }
        }
    }
    // The roots in -7.5..7.5 are 0, ±pi and ±2pi; no click where it jumps at a pole.
    ASSERT_EQ(heard.click_x.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(heard.click_x[k], (static_cast<float>(k) - 2) * std::numbers::pi_v<float>, 0.03f);
    }
}

TEST(AudioTrace, SKeyPlaysItAtTheMenuLineAndEscStopsIt) {
    struct Case {
        const char* keys;
        bool stopped;
        int64_t heard_ms;  // from the start to the stop, or the trace's length
    };
    for (const Case& c : {Case{"AX^2-2{Enter}s", false, 3000}, Case{"AX^2-2{Enter}S{wait 700}{Esc}", true, 700},
                          Case{"AX^2-2{Enter}S{wait 200}Q{wait 300}{Esc}", true, 500}}) {
        auto owned = std::make_unique<ListeningFrontend>(ParseKeyScript(c.keys));
        ListeningFrontend& frontend = *owned;
        const std::vector<std::string> before = RunScript("AX^2-2{Enter}").Rows();
        HeadlessRun run = RunScriptOn(std::move(owned));
        ASSERT_EQ(frontend.played.size(), 1u) << c.keys;
        EXPECT_EQ(frontend.played[0].steps.size(), AudioTrace(*run.v).steps.size());
        EXPECT_EQ(frontend.stopped_ms.size(), c.stopped ? 1u : 0u) << c.keys;
        const int64_t end_ms = c.stopped ? frontend.stopped_ms[0] : frontend.NowMs();
        EXPECT_EQ(end_ms - frontend.started_ms[0], c.heard_ms) << c.keys;
        // The screen is left as it was, the menu line waiting.
        EXPECT_EQ(run.Rows(), before) << c.keys;
    }
}

TEST(AudioTrace, SamplesAreSilentWhereTheTraceIsAndClickAtACrossing) {
    constexpr int kRate = 8000;
    const ToneSequence tones{10.0, {{440, false}, {0, false}, {440, true}}};
    const std::vector<int16_t> samples = ToneSamples(tones, kRate);
    ASSERT_EQ(samples.size(), 240u);
    auto loudest = [&](size_t from, size_t to) {
        int peak = 0;
        for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
        return peak;
    };
    EXPECT_GT(loudest(0, 80), 4000);
    EXPECT_EQ(loudest(110, 160), 0);     // faded out within 3 ms, then nothing
    EXPECT_GT(loudest(160, 192), 8000);  // the click, louder than any tone
    EXPECT_LT(loudest(200, 240), 6001);
    EXPECT_LT(std::abs(int{samples[0]}), 100);  // a tone starts from silence
}

}  // namespace
}  // namespace velunis::testing
