// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/window_frontend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

namespace velunis {
namespace {

// The window runs on SDL's offscreen video driver and its dummy audio, so
// these tests need no display and no sound card. Every test runs with the
// picture made on the CPU and through SDL's renderer.
class WindowFrontendTest : public ::testing::TestWithParam<RendererChoice> {
protected:
    // Runs once before the first test, so the drivers are chosen before any window starts SDL. The
    // final 1 replaces values already in the environment.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    std::unique_ptr<Frontend> Open(int pace_ms = 0) {
        WindowOptions options;
        options.pace_ms_per_column = pace_ms;
        options.renderer = GetParam();
        auto window = MakeWindowFrontend(options);
        // If a window asked for the GPU fell back to the CPU, the Gpu runs would repeat the
        // Software ones unnoticed. EXPECT is used because ASSERT cannot stand in a function that
        // returns a value.
        EXPECT_EQ(WindowUsesGpu(*window), GetParam() == RendererChoice::Gpu);
        return window;
    }

    static void PushKeyDown(SDL_Keycode sym, uint16_t mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&e);
    }
    static void PushText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event starts zeroed and the last byte is never written, so the text stays terminated
        // even when a long string is cut.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
};

// Four quadrants of different colours, to see where the screen lands.
Adapter QuadrantScreen(int16_t mode) {
    Adapter a;
    AdapterSetMode(a, mode);
    a.cga1_background = 8;
    if (!a.Graphics()) {
        for (int row = 0; row < kTextRowsFixed; ++row) {
            for (int col = 0; col < kTextCols; ++col) {
                // Quadrants count 0 and 1 across the top, 2 and 3 across the bottom. Row 12 and
                // column 40 begin the lower and right halves.
                const int quadrant = (row >= 12 ? 2 : 0) + (col >= 40 ? 1 : 0);
                // A space shows paper only, so each quadrant is one flat colour from 1 to 4.
                a.pages[0][static_cast<size_t>(row * kTextCols + col)] = {' ', 7, static_cast<uint8_t>(1 + quadrant)};
            }
        }
        return a;
    }
    const int colours = a.info->colours;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const int quadrant = (y >= a.Height() / 2 ? 2 : 0) + (x >= a.Width() / 2 ? 1 : 0);
            // With two colours the left half is 0 and the right half 1, top and bottom alike. With
            // four colours the quadrants get 1, 2, 3 and 0.
            a.Pixel(x, y) = static_cast<uint8_t>(colours == 2 ? quadrant % 2 : (1 + quadrant) % colours);
        }
    }
    return a;
}

TEST_P(WindowFrontendTest, EveryModeFillsTheWholeFourByThreePicture) {
    auto window = Open();
    KeyQueue queue;
    // One window serves all the modes in turn, so the change from one screen size to another is
    // tested as well.
    for (int16_t mode : {kTextMode, kModeVga, kModeEga, kModeCga1, kModeCga2}) {
        const Adapter screen = QuadrantScreen(mode);
        // Waiting lets the picture be shown even right after the last one.
        window->WaitForNewKey(queue, screen, 40);
        const RgbImage expected = AdapterRender(screen, true);
        const RgbImage shown = WindowPicture(*window);
        ASSERT_GT(shown.width, 0);
        // Multiplying across compares the 4:3 shape exactly, without rounding.
        EXPECT_EQ(shown.width * 3, shown.height * 4) << "mode " << mode;
        // Centres of the quadrants (1/4 and 3/4 across and down), and points
        // near the corners, show the screen's colour there.
        for (int fy : {1, 3, 7}) {
            for (int fx : {1, 3, 7}) {
                // Both images are sampled at the same fractions, since their sizes may differ. At
                // a width of 640 the columns are 80, 240 and 558, all well away from the middle,
                // where smoothing could mix two quadrants.
                const int sx = expected.width * fx / 8 - (fx == 7 ? 2 : 0);
                const int sy = expected.height * fy / 8 - (fy == 7 ? 2 : 0);
                const int px = shown.width * fx / 8 - (fx == 7 ? 2 : 0);
                const int py = shown.height * fy / 8 - (fy == 7 ? 2 : 0);
                // Only the shown pixel is masked to its 24 colour bits, so the expected one must
                // have a zero top byte.
                EXPECT_EQ(shown.pixels[static_cast<size_t>(py * shown.width + px)] & 0xFFFFFF,
                          expected.pixels[static_cast<size_t>(sy * expected.width + sx)])
                    << "mode " << mode << " at " << fx << "/8, " << fy << "/8";
            }
        }
    }
}

TEST_P(WindowFrontendTest, ShowsChangesOfTheScreen) {
    auto window = Open();
    KeyQueue queue;
    Adapter screen;
    AdapterSetMode(screen, kModeVga);
    window->WaitForNewKey(queue, screen, 40);
    const RgbImage before = WindowPicture(*window);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) screen.Pixel(x, y) = 14;
    }
    window->PaceStep(screen);
    window->WaitForNewKey(queue, screen, 40);
    const RgbImage after = WindowPicture(*window);
    // Half the pixel count is a point on or near the middle row. Any point would do, because the
    // screen is a single colour both times.
    EXPECT_EQ(before.pixels[before.pixels.size() / 2] & 0xFFFFFF, PcColour(0));
    EXPECT_EQ(after.pixels[after.pixels.size() / 2] & 0xFFFFFF, PcColour(14));
}

TEST_P(WindowFrontendTest, BlinkingTextBlinksWhileWaiting) {
    auto window = Open();
    KeyQueue queue;
    Adapter screen;
    screen.pages[0][0] = {0xDB, 16 + 15, 1};  // full block, white blinking on blue
    screen.pages[0][1] = {0xDB, 14, 1};       // full block, yellow steady
    std::set<uint32_t> blinking_seen;
    std::set<uint32_t> steady_seen;
    // Eight looks spread over more than two blink phases.
    for (int look = 0; look < 8; ++look) {
        // Eight waits of 90 ms cover about 720 ms, and the picture is read after each.
        window->WaitForNewKey(queue, screen, 90);
        const RgbImage shown = WindowPicture(*window);
        const int y = shown.height / 50;  // middle of the first text row
        // A width/160 is half of one of 80 columns, so this is the middle of the first cell and
        // three times that is the middle of the second: x = 4 and 12 at a width of 640.
        blinking_seen.insert(shown.pixels[static_cast<size_t>(y * shown.width + shown.width / 160)] & 0xFFFFFF);
        steady_seen.insert(shown.pixels[static_cast<size_t>(y * shown.width + shown.width * 3 / 160)] & 0xFFFFFF);
    }
    // Exact sets prove both that the two phases were seen, ink 15 and then its paper 1, and that
    // no other colour appeared. The steady neighbour must never change.
    EXPECT_EQ(blinking_seen, (std::set<uint32_t>{PcColour(15), PcColour(1)}));
    EXPECT_EQ(steady_seen, std::set<uint32_t>{PcColour(14)});
}

TEST_P(WindowFrontendTest, DeliversKeysInOrderWithoutDoubles) {
    auto window = Open();
    const Adapter screen;
    KeyQueue queue;
    PushKeyDown(SDLK_a, KMOD_LCTRL);
    PushText("a");  // the same press as text: must not arrive as well
    // A plain letter's key down gives no key; the text event that follows supplies it, here as the
    // single byte 0x87.
    PushKeyDown(SDLK_c, KMOD_NONE);
    PushText("ç");
    PushKeyDown(SDLK_F1, KMOD_NONE);
    PushKeyDown(SDLK_LEFT, KMOD_LCTRL);
    PushKeyDown(SDLK_RETURN, KMOD_NONE);
    // One call takes all seven queued events, which make five keys. Keys without a character come
    // as a zero and a code, such as 59 for F1.
    window->PollKeys(queue, screen);
    const KeyQueue expected{"\x01", "\x87", Key{'\0', 59}, Key{'\0', 115}, "\r"};
    EXPECT_EQ(queue, expected);
}

TEST_P(WindowFrontendTest, WaitWithoutKeyEndsAfterTheTimeout) {
    auto window = Open();
    const Adapter screen;
    KeyQueue queue;
    const int64_t start = window->NowMs();
    EXPECT_FALSE(window->WaitForNewKey(queue, screen, 200));
    const int64_t waited = window->NowMs() - start;
    // The wait may not end early, while the upper bound is loose to allow for a slow machine.
    EXPECT_GE(waited, 200);
    EXPECT_LT(waited, 2000);
    EXPECT_TRUE(queue.empty());
}

TEST_P(WindowFrontendTest, WaitWithoutLimitWakesForAKeyFromElsewhere) {
    auto window = Open();
    const Adapter screen;
    KeyQueue queue;
    // The delay gives the main thread time to be waiting already, so the key has to wake it rather
    // than be found in the queue.
    std::thread typist([] {
        SDL_Delay(100);
        PushText("x");
    });
    // -1 waits without limit. EXPECT lets the test go on to the join, without which destroying the
    // thread would end the program.
    EXPECT_TRUE(window->WaitForNewKey(queue, screen, -1));
    typist.join();
    EXPECT_EQ(queue, KeyQueue{"x"});
}

TEST_P(WindowFrontendTest, ClosingTheWindowEndsTheRun) {
    auto window = Open();
    const Adapter screen;
    KeyQueue queue;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_THROW(window->PollKeys(queue, screen), RunEnded);
    // The first quit was used up by PollKeys, so the unlimited wait needs one of its own.
    SDL_PushEvent(&quit);
    EXPECT_THROW(window->WaitForNewKey(queue, screen, -1), RunEnded);
}

TEST_P(WindowFrontendTest, PaceStepsTakeThePaceEach) {
    auto window = Open(4);
    Adapter screen;
    AdapterSetMode(screen, kModeVga);
    const int64_t start = window->NowMs();
    for (int column = 0; column < 30; ++column) {
        AdapterPoint(screen, column, 100, 10);
        window->PaceStep(screen);
    }
    // Thirty steps of 4 ms make 120 ms, and 5 ms are allowed for clock rounding, so at least 115
    // must pass. There is no upper limit, as a busy machine may take longer.
    EXPECT_GE(window->NowMs() - start, 30 * 4 - 5);
}

// Runs each test once per renderer. The function supplies the name's ending, which may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(WindowRenderers, WindowFrontendTest,
                         testing::Values(RendererChoice::Software, RendererChoice::Gpu),
                         [](const testing::TestParamInfo<RendererChoice>& param) {
                             return param.param == RendererChoice::Gpu ? "Gpu" : "Software";
                         });

}  // namespace
}  // namespace velunis
