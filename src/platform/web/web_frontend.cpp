// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_frontend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <exception>
#include "platform/web/dom_key_mapping.h"
#include "platform/shown_screen.h"
#include "platform/tap_key.h"

namespace velunis {

namespace {

// The page object (web/velunis-page.js) answers these.
// clang-format off
EM_JS(double, page_now_ms, (), { return performance.now(); });
EM_JS(void, page_beep, (), { Module.velunisPage.beep(); });
// The screen's text beside the canvas, and its changed lines said politely.
EM_JS(void, page_mirror, (const char* lines, const char* changed), {
    Module.velunisPage.mirror(UTF8ToString(lines), UTF8ToString(changed));
});
EM_JS(int, page_audio_rate, (), { return Module.velunisPage.audioRate(); });
EM_JS(void, page_play_tones, (const int16_t* samples, int count, int rate, int steps), {
    Module.velunisPage.playTones(HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate, steps);
});
EM_JS(void, page_stop_tones, (), { Module.velunisPage.stopTones(); });
// The screen as RGBA bytes in wasm memory (hidden: the blinking text's
// other phase, or null); rows top to bottom - 1 changed since the last
// show. The page reads the buffers again when it blinks.
EM_JS(void, page_show, (const uint32_t* visible, const uint32_t* hidden, int w, int h, int top, int bottom), {
    Module.velunisPage.show(visible, hidden, w, h, top, bottom);
});
// Writes the next queued key event's `key` (UTF-8, NUL-terminated) into
// buf and returns its modifier bits (1 Ctrl, 2 Alt, 4 Shift, 8 Meta), or -1
// when none is queued.
EM_JS(int, page_take_key_event, (char* buf, int size), {
    return Module.velunisPage.takeKeyEvent(buf, size);
});
// The page sets *flag to 1 when key events or a key script arrive and to 0
// when all are taken: drawing loops poll it without a call into the page.
EM_JS(void, page_set_input_flag, (int32_t* flag), { Module.velunisPage.setInputFlag(flag); });
// The length of a key script the test hook handed over, or 0.
EM_JS(int, page_script_length, (), { return Module.velunisPage.scriptLength(); });
EM_JS(void, page_take_script, (char* buf, int size), { Module.velunisPage.takeScript(buf, size); });
// Sleeps until a key event or script arrives, or timeout_ms pass (< 0:
// without limit). `idle` tells the page that the program waits with nothing
// left to do (the test hook reports it).
EM_ASYNC_JS(void, page_wait, (double timeout_ms, int idle), {
    await Module.velunisPage.wait(timeout_ms, idle !== 0);
});
EM_ASYNC_JS(void, page_sleep, (double ms), { await Module.velunisPage.sleep(ms); });
// Gives the browser a turn without a delay (events, painting).
EM_ASYNC_JS(void, page_yield, (), { await Module.velunisPage.yieldTurn(); });
EM_JS(int, page_param_length, (const char* name), {
    return lengthBytesUTF8(Module.velunisPage.param(UTF8ToString(name))) + 1;
});
EM_JS(void, page_param, (const char* name, char* buf, int size), {
    stringToUTF8(Module.velunisPage.param(UTF8ToString(name)), buf, size);
});
EM_JS(void, page_offer_download, (const char* name, const char* bytes, int size), {
    Module.velunisPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, page_report_error, (const char* what), { console.error("key script: " + UTF8ToString(what)); });
// clang-format on

constexpr int64_t kFrameMs = 16;  // paced drawing shows the screen about 60 times a second
// A long computation gives the browser a turn this often: keys come in,
// the screen shows the progress.
constexpr int64_t kTurnMs = 50;
// At a turn the screen is shown only this often: a changed canvas costs
// the browser a frame before it runs the program again.
constexpr int64_t kShowAtTurnMs = 200;
constexpr int64_t kDefaultPaceUs = 1667;  // the window's: 600 columns in about one second
constexpr int64_t kPaceSlackUs = 50'000;
constexpr int kTightLoopCalls = 100;
constexpr int64_t kTightLoopUs = 1000;
// Drawing loops poll twice a column; the clock is read every so many polls.
constexpr int kPollsPerClockReading = 256;

int64_t NowUs() { return static_cast<int64_t>(page_now_ms() * 1000.0); }

bool HasBlinkingText(const Adapter& screen) {
    if (screen.Graphics()) return false;
    return std::any_of(screen.pages[0].begin(), screen.pages[0].end(), [](const TextCell& c) { return c.fg >= 16; });
}

// The rows of a screen picture that changed.
struct ChangedRows {
    int top = 0;
    int bottom = 0;  // one past the last
};

// Writes `image` into `rgba` as the canvas takes it (R, G, B, A in memory
// order) and tells which rows differ from what `rgba` held.
ChangedRows UpdateRgba(const RgbImage& image, std::vector<uint32_t>& rgba) {
    ChangedRows changed{image.height, 0};
    if (rgba.size() != image.pixels.size()) {
        rgba.assign(image.pixels.size(), 0);
        changed = {0, image.height};
    }
    const size_t width = static_cast<size_t>(image.width);
    for (int y = 0; y < image.height; ++y) {
        bool row_changed = false;
        const size_t start = static_cast<size_t>(y) * width;
        for (size_t i = start; i < start + width; ++i) {
            const uint32_t p = image.pixels[i];
            const uint32_t q = 0xff000000u | ((p & 0xffu) << 16) | (p & 0xff00u) | ((p >> 16) & 0xffu);
            row_changed |= rgba[i] != q;
            rgba[i] = q;
        }
        if (row_changed) {
            changed.top = std::min(changed.top, y);
            changed.bottom = y + 1;
        }
    }
    return changed;
}

using KeyScriptReader = std::function<std::vector<ScriptedKey>(std::string_view)>;

// Only a few named functions of the web build catch exceptions (see
// src/app/web/CMakeLists.txt); this one stays apart so that its catch is
// not inlined into a function that may not.
[[gnu::noinline]] bool ReadKeyScript(const KeyScriptReader& read, std::string_view text,
                                     std::vector<ScriptedKey>& keys) {
    try {
        keys = read(text);
        return true;
    } catch (const std::exception& error) {
        page_report_error(error.what());
        return false;
    }
}

class WebFrontend final : public Frontend {
public:
    explicit WebFrontend(const WebOptions& options)
        : read_key_script_(options.read_key_script), turn_at_every_poll_(options.turn_at_every_poll) {
        if (options.pace_ms_per_column >= 0) pace_us_ = int64_t{options.pace_ms_per_column} * 1000;
        start_ms_ = page_now_ms();
        page_set_input_flag(&input_flag_);
    }

    void PollKeys(KeyQueue& queue, const Adapter& screen) override {
        // A long computation polls for Esc; it gives the browser a turn now
        // and then, so keys arrive and the screen shows its progress.
        CountPoll();
        TakeEvents(queue, screen);
        DeliverTimedScriptKeys(queue);
    }

    void IdleTick() override {
        // A loop doing nothing but polling gets a millisecond's sleep, as in
        // the window; a drawing loop (it paces its columns) is not one.
        if (drawing_) {
            drawing_ = false;
            idle_calls_ = 0;
            return;
        }
        const int64_t now_us = NowUs();
        if (idle_calls_ == 0) idle_run_start_us_ = now_us;
        if (++idle_calls_ < kTightLoopCalls) return;
        idle_calls_ = 0;
        if (now_us - idle_run_start_us_ < kTightLoopUs) Ask(Turn::Nap);
    }

    bool WaitForNewKey(KeyQueue& queue, const Adapter& screen, int64_t timeout_ms) override {
        idle_calls_ = 0;
        TurnTaken();  // waiting is a turn
        const double start = page_now_ms();
        for (;;) {
            const size_t before = queue.size();
            TakeEvents(queue, screen);
            DeliverTimedScriptKeys(queue);
            if (timeout_ms < 0 && queue.size() == before && next_script_ < script_.size() &&
                !script_[next_script_].wait_ms) {
                // Script keys without a wait arrive when the program blocks
                // without a time limit, as in the headless runner.
                Deliver(queue);
            }
            if (queue.size() > before) return true;
            Refresh(screen);
            double wait_ms = -1;
            if (timeout_ms >= 0) {
                wait_ms = static_cast<double>(timeout_ms) - (page_now_ms() - start);
                if (wait_ms <= 0) return false;
                if (next_script_ < script_.size() && !script_[next_script_].wait_ms) {
                    // A timed wait with script keys waiting passes at once,
                    // as it does on the headless runner's virtual clock.
                    skipped_ms_ += wait_ms;
                    return false;
                }
            }
            if (next_script_ < script_.size() && script_[next_script_].wait_ms) {
                const double due =
                    last_arrival_ms_ + static_cast<double>(*script_[next_script_].wait_ms) - page_now_ms();
                wait_ms = wait_ms < 0 ? std::max(due, 0.0) : std::min(wait_ms, std::max(due, 0.0));
            }
            const bool idle = timeout_ms < 0 && next_script_ >= script_.size();
            page_wait(wait_ms, idle ? 1 : 0);
            last_turn_us_ = NowUs();
        }
    }

    int64_t NowMs() override { return static_cast<int64_t>(page_now_ms() + skipped_ms_ - start_ms_); }
    void Beep() override { page_beep(); }

    // The page always mirrors the screen for screen readers.
    bool ReadsScreen() const override { return true; }
    void ScreenRead(const ScreenReading& reading) override {
        page_mirror(Joined(reading.lines).c_str(), Joined(reading.changed).c_str());
    }
    void PlayTones(const ToneSequence& tones) override {
        // Before the first key the browser allows no sound: the page counts the trace all the same.
        const int rate = page_audio_rate();
        const std::vector<int16_t> samples = rate > 0 ? ToneSamples(tones, rate) : std::vector<int16_t>{};
        page_play_tones(samples.data(), static_cast<int>(samples.size()), rate, static_cast<int>(tones.steps.size()));
    }
    void StopTones() override { page_stop_tones(); }

    void PaceStep(const Adapter&) override {
        drawing_ = true;
        if (pace_us_ == 0) {
            CountPoll();
            return;
        }
        const int64_t now_us = NowUs();
        if (pace_deadline_us_ + kPaceSlackUs < now_us) pace_deadline_us_ = now_us;
        pace_deadline_us_ += pace_us_;
        // Columns are computed ahead up to a frame's worth, then shown
        // together: a browser paints once a frame anyway.
        if (pace_deadline_us_ - now_us >= kFrameMs * 1000) Ask(Turn::Pace);
    }

    // The screen is shown only in a turn or a wait, and the Platform
    // writes what it put off before either.
    bool LooksAtScreen() const override { return false; }

    void TakeTurn(const Adapter& screen) override {
        if (!TurnDue()) return;
        switch (turn_) {
            case Turn::Yield:
                if (NowUs() - last_show_us_ >= kShowAtTurnMs * 1000) Refresh(screen);
                page_yield();
                break;
            case Turn::Nap: page_sleep(1); break;
            case Turn::Pace: {
                Refresh(screen);
                const int64_t ahead_us = pace_deadline_us_ - NowUs();
                if (ahead_us > 0) page_sleep(static_cast<double>(ahead_us) / 1000.0);
                break;
            }
        }
        TurnTaken();
        last_turn_us_ = NowUs();
    }

private:
    // What the turn asked for does (while TurnDue): give the browser a turn
    // in a long computation, nap in a loop that only polls, or wait a paced
    // drawing's deadline.
    enum class Turn { Yield, Nap, Pace };

    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += line;
            text += '\n';
        }
        return text;
    }

    void CountPoll() {
        if (turn_at_every_poll_ && !TurnDue()) {
            Ask(Turn::Yield);
            return;
        }
        if (++polls_since_clock_ < kPollsPerClockReading) return;
        polls_since_clock_ = 0;
        if (!TurnDue() && NowUs() - last_turn_us_ >= kTurnMs * 1000) Ask(Turn::Yield);
    }

    void Ask(Turn turn) {
        turn_ = turn;
        AskForTurn();
    }

    void TakeEvents(KeyQueue& queue, const Adapter& screen) {
        if (input_flag_ == 0) return;
        char buf[64];
        for (int mods = page_take_key_event(buf, sizeof buf); mods >= 0; mods = page_take_key_event(buf, sizeof buf)) {
            DomKeyDown e;
            // A tap on the picture, "Tap X Y" in the screen's pixels: the key
            // it stands for on the screen shown.
            int tap_x = 0;
            int tap_y = 0;
            std::string tapped;
            if (std::sscanf(buf, "Tap %d %d", &tap_x, &tap_y) == 2) {
                tapped = TapKey(screen, tap_x, tap_y);
                e.key = tapped;
            } else {
                e.key = buf;
            }
            e.ctrl = (mods & 1) != 0;
            e.alt = (mods & 2) != 0;
            e.shift = (mods & 4) != 0;
            e.meta = (mods & 8) != 0;
            const DomKeyMeaning meaning = KeysOfDomKeyDown(e);
            queue.insert(queue.end(), meaning.keys.begin(), meaning.keys.end());
        }
        const int length = page_script_length();
        if (length > 0 && read_key_script_) {
            std::string text(static_cast<size_t>(length) + 1, '\0');
            page_take_script(text.data(), length + 1);
            text.resize(static_cast<size_t>(length));
            std::vector<ScriptedKey> keys;
            if (ReadKeyScript(read_key_script_, text, keys)) {
                script_.erase(script_.begin(), script_.begin() + static_cast<std::ptrdiff_t>(next_script_));
                next_script_ = 0;
                if (script_.empty()) last_arrival_ms_ = page_now_ms();
                script_.insert(script_.end(), keys.begin(), keys.end());
            }
        }
    }

    void DeliverTimedScriptKeys(KeyQueue& queue) {
        while (next_script_ < script_.size() && script_[next_script_].wait_ms &&
               last_arrival_ms_ + static_cast<double>(*script_[next_script_].wait_ms) <= page_now_ms()) {
            Deliver(queue);
        }
    }

    void Deliver(KeyQueue& queue) {
        queue.push_back(script_[next_script_].key);
        ++next_script_;
        last_arrival_ms_ = page_now_ms();
    }

    void Refresh(const Adapter& screen) {
        if (shown_.Same(screen)) return;
        const RgbImage image = AdapterRender(screen, true);
        ChangedRows changed = UpdateRgba(image, visible_);
        if (HasBlinkingText(screen)) {
            const ChangedRows hidden = UpdateRgba(AdapterRender(screen, false), hidden_);
            changed = {std::min(changed.top, hidden.top), std::max(changed.bottom, hidden.bottom)};
            page_show(visible_.data(), hidden_.data(), image.width, image.height, changed.top, changed.bottom);
        } else {
            page_show(visible_.data(), nullptr, image.width, image.height, changed.top, changed.bottom);
        }
        shown_.Remember(screen);
        last_show_us_ = NowUs();
    }

    KeyScriptReader read_key_script_;
    const bool turn_at_every_poll_;
    ShownScreen shown_;
    // The screen last shown, which the page reads.
    std::vector<uint32_t> visible_;
    std::vector<uint32_t> hidden_;
    double start_ms_ = 0;
    double skipped_ms_ = 0;  // timed waits passed at once for script keys
    int64_t last_turn_us_ = 0;
    int64_t last_show_us_ = 0;
    int idle_calls_ = 0;
    int polls_since_clock_ = 0;
    int32_t input_flag_ = 0;  // written by the page (its address escapes to it)
    bool drawing_ = false;
    Turn turn_ = Turn::Yield;
    int64_t idle_run_start_us_ = 0;
    int64_t pace_us_ = kDefaultPaceUs;
    int64_t pace_deadline_us_ = 0;
    std::vector<ScriptedKey> script_;
    size_t next_script_ = 0;
    double last_arrival_ms_ = 0;
};

std::string Param(const char* name) {
    const int size = page_param_length(name);
    std::string value(static_cast<size_t>(size), '\0');
    page_param(name, value.data(), size);
    value.resize(static_cast<size_t>(size - 1));
    return value;
}

}  // namespace

std::unique_ptr<Frontend> MakeWebFrontend(const WebOptions& options) { return std::make_unique<WebFrontend>(options); }

std::string PageTail() { return Param("tail"); }

int PagePace() {
    const std::string pace = Param("pace");
    if (pace.empty() || pace.size() > 4 || pace.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(pace);
}

bool PageTurnsAtEveryPoll() { return Param("turns") == "all"; }

void OfferDownload(const std::string& file_name, const std::string& bytes) {
    page_offer_download(file_name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace velunis
