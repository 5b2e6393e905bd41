// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/window/beep.h"
#include "platform/window/compose_cache.h"
#include "platform/window/cpu_presenter.h"
#include "platform/window/gpu_presenter.h"
#include "platform/window/key_mapping.h"
#include "platform/window/presenter.h"
#include "platform/window/sdl_ptr.h"
#include "platform/window/window_counters.h"
#include "platform/window/x11_connection.h"

namespace velunis {

namespace {

constexpr int kBlinkHalfPeriodMs = 270;
constexpr int64_t kFrameMs = 16;          // at most about 60 pictures a second
constexpr int64_t kDefaultPaceUs = 1667;  // 600 columns in about one second
// A paced loop that falls this far behind (it waited for a key, or computed
// for long) starts a fresh schedule instead of rushing to catch up.
constexpr int64_t kPaceSlackUs = 50'000;
// ReadKey misses in a row that come this fast mean a loop doing nothing but
// polling; it then gets a millisecond's sleep.
constexpr int kTightLoopCalls = 100;
constexpr int64_t kTightLoopUs = 1000;

// Keeps SDL's video subsystem up for the life of the window.
class SdlVideo {
public:
    SdlVideo() {
        {
            const ComposeCache cache;
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) ThrowSdlError("SDL video");
        }
        // Without a display SDL falls back to drivers that show nothing; the
        // program would then wait for keys no one can type. They serve only
        // when asked for by name (the window's own tests do).
        const std::string driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_Quit();
            throw std::runtime_error("no display to show the window on (" + driver + " video driver)");
        }
    }
    ~SdlVideo() {
        if (window_lost) return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    bool window_lost = false;  // see WatchTheXWindow
};

int64_t MicrosecondsNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The window opens at the largest 4:3 size in steps of a quarter of
// 640x480 that fits the desktop's work area (960x720 on a 1366x768 screen),
// at least 640x480 when the work area is unknown.
SDL_Point OpeningSize() {
    int quarters = 4;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        quarters = std::min(usable.w * 4 / kPictureWidth, usable.h * 4 / kPictureHeight);
        quarters = std::max(quarters, 2);
    }
    return {kPictureWidth * quarters / 4, kPictureHeight * quarters / 4};
}

// A graphics device the kernel offers for rendering; without one OpenGL can
// only be a software rasterizer.
bool HasGraphicsDevice() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
}

RendererChoice ChosenRenderer(RendererChoice asked) {
    if (asked != RendererChoice::Auto) return asked;
    RendererChoice from_environment = RendererChoice::Auto;
    const char* name = std::getenv("VELUNIS_RENDERER");
    if (name != nullptr && RendererChoiceOf(name, from_environment)) return from_environment;
    return RendererChoice::Auto;
}

class SdlWindowFrontend final : public Frontend {
public:
    explicit SdlWindowFrontend(const WindowOptions& options);
    ~SdlWindowFrontend() override;
    SdlWindowFrontend(const SdlWindowFrontend&) = delete;
    SdlWindowFrontend& operator=(const SdlWindowFrontend&) = delete;

    void PollKeys(KeyQueue& queue, const Adapter& screen) override;
    void IdleTick() override;
    bool WaitForNewKey(KeyQueue& queue, const Adapter& screen, int64_t timeout_ms) override;
    int64_t NowMs() override { return static_cast<int64_t>(SDL_GetTicks64() - start_ms_); }
    void Beep() override { beep_.Play(); }
    void PlayTones(const ToneSequence& tones) override { beep_.PlayTones(tones); }
    void StopTones() override { beep_.Stop(); }
    void PaceStep(const Adapter& screen) override;

    RgbImage Picture() { return presenter_->ReadBack(shown_blink_visible_); }
    bool UsesGpu() const { return presenter_->UsesGpu(); }

private:
    void OpenWindow(SDL_Point size);
    // Asks the system for new events, at most once a millisecond: that is
    // plenty for keys and keeps polling loops cheap.
    void Pump();
    // Moves SDL's queued events into `queue`; true when a key was added.
    bool DrainEvents(KeyQueue& queue);
    bool HandleEvent(const SDL_Event& event, KeyQueue& queue);
    // Shows the screen if it changed and a picture is due; returns the
    // milliseconds until the next picture may be needed, -1 for none.
    int64_t Refresh(const Adapter& screen);
    void ToggleFullScreen();

    SdlVideo video_;
    WindowCounters counters_;
    SdlPtr<SDL_Window> window_;
    std::unique_ptr<Presenter> presenter_;  // destroyed before the window it draws in
    bool shown_blink_visible_ = false;      // the blink phase last shown
    bool repaint_ = true;
    uint64_t start_ms_ = 0;
    uint64_t last_picture_ms_ = 0;
    bool pictured_ = false;
    uint64_t last_pump_ms_ = 0;
    uint64_t last_poll_refresh_ms_ = 0;
    int idle_calls_ = 0;
    int64_t idle_run_start_us_ = 0;
    int64_t pace_us_ = kDefaultPaceUs;
    int64_t pace_deadline_us_ = 0;
    KeyTranslator keys_;
    BeepSound beep_;
};

SdlWindowFrontend::SdlWindowFrontend(const WindowOptions& options) {
    if (options.pace_ms_per_column >= 0) pace_us_ = int64_t{options.pace_ms_per_column} * 1000;
    const SDL_Point size = OpeningSize();
    const RendererChoice choice = ChosenRenderer(options.renderer);
    const bool try_gpu = choice == RendererChoice::Gpu || (choice == RendererChoice::Auto && HasGraphicsDevice());
    SdlPtr<SDL_Renderer> renderer;  // none on the CPU path
    if (try_gpu) {
        OpenWindow(size);
        renderer.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
        if (choice == RendererChoice::Gpu) {
            if (!renderer) renderer.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
            if (!renderer) ThrowSdlError("SDL renderer");
        } else if (renderer && IsSoftwareOpenGl(renderer.get())) {
            // A window that had an OpenGL renderer cannot have a plain framebuffer.
            renderer.reset();
            window_.reset();
        }
    }
    if (renderer) {
        presenter_ = std::make_unique<GpuPresenter>(std::move(renderer), counters_);
    } else {
        // The window's framebuffer in plain memory, not a texture of an
        // OpenGL drawn by the CPU.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!window_) OpenWindow(size);
        presenter_ = std::make_unique<CpuPresenter>(window_.get(), counters_);
    }
    WatchTheXWindow(window_.get(), video_.window_lost);
    SDL_StartTextInput();
    start_ms_ = SDL_GetTicks64();
    counters_.on = std::getenv("VELUNIS_WINDOW_STATS") != nullptr;
    presenter_->ShowBlank();
}

SdlWindowFrontend::~SdlWindowFrontend() {
    counters_.ReportEnd(presenter_->UsesGpu() ? "gpu" : "software");
    if (!video_.window_lost) return;
    // The window is gone from the server: destroying it would wait for
    // events that never come. The process ends next; the memory goes with it.
    static_cast<void>(presenter_.release());
    static_cast<void>(window_.release());
}

void SdlWindowFrontend::OpenWindow(SDL_Point size) {
    window_.reset(SDL_CreateWindow("Velunis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                   SDL_WINDOW_RESIZABLE));
    if (!window_) ThrowSdlError("SDL window");
    SDL_SetWindowMinimumSize(window_.get(), kPictureWidth / 2, kPictureHeight / 2);
}

bool SdlWindowFrontend::HandleEvent(const SDL_Event& event, KeyQueue& queue) {
    switch (event.type) {
        case SDL_QUIT: throw RunEnded{};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw RunEnded{};
            repaint_ = true;
            return false;
        case SDL_SYSWMEVENT:
            if (DestroyedFromOutside(event, window_.get())) {
                video_.window_lost = true;
                throw RunEnded{};
            }
            return false;
        case SDL_RENDER_TARGETS_RESET:
            presenter_->TargetsReset();
            repaint_ = true;
            return false;
        case SDL_RENDER_DEVICE_RESET: presenter_->DeviceReset(); return false;
        case SDL_KEYDOWN: {
            const KeyDownMeaning meaning = keys_.KeyDown(event.key.keysym.sym, event.key.keysym.mod, SDL_GetTicks64());
            if (meaning.toggle_full_screen && event.key.repeat == 0) ToggleFullScreen();
            const std::vector<Key> earlier = keys_.TakeEarlier();
            queue.insert(queue.end(), earlier.begin(), earlier.end());
            if (!meaning.key.empty()) queue.push_back(meaning.key);
            counters_.CountKeys(static_cast<int64_t>(earlier.size()) + (meaning.key.empty() ? 0 : 1));
            return !meaning.key.empty() || !earlier.empty();
        }
        case SDL_TEXTINPUT: {
            const std::vector<Key> typed = keys_.Text(event.text.text);
            queue.insert(queue.end(), typed.begin(), typed.end());
            counters_.CountKeys(static_cast<int64_t>(typed.size()));
            return !typed.empty();
        }
        default: return false;
    }
}

void SdlWindowFrontend::Pump() {
    const uint64_t now = SDL_GetTicks64();
    if (now == last_pump_ms_) return;
    last_pump_ms_ = now;
    SDL_PumpEvents();
}

bool SdlWindowFrontend::DrainEvents(KeyQueue& queue) {
    Pump();
    bool got_key = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        got_key = HandleEvent(event, queue) || got_key;
    }
    const std::vector<Key> late = keys_.Idle(SDL_GetTicks64());
    queue.insert(queue.end(), late.begin(), late.end());
    counters_.CountKeys(static_cast<int64_t>(late.size()));
    return got_key || !late.empty();
}

void SdlWindowFrontend::PollKeys(KeyQueue& queue, const Adapter& screen) {
    DrainEvents(queue);
    // Comparing the screen costs more than the rest of a poll; polling loops
    // do it once a millisecond.
    const uint64_t now = SDL_GetTicks64();
    if (now == last_poll_refresh_ms_) return;
    last_poll_refresh_ms_ = now;
    Refresh(screen);
}

void SdlWindowFrontend::IdleTick() {
    const int64_t now_us = MicrosecondsNow();
    if (idle_calls_ == 0) idle_run_start_us_ = now_us;
    if (++idle_calls_ < kTightLoopCalls) return;
    idle_calls_ = 0;
    if (now_us - idle_run_start_us_ < kTightLoopUs) SDL_Delay(1);
}

bool SdlWindowFrontend::WaitForNewKey(KeyQueue& queue, const Adapter& screen, int64_t timeout_ms) {
    idle_calls_ = 0;
    const uint64_t start = SDL_GetTicks64();
    bool reported = false;
    for (;;) {
        if (DrainEvents(queue)) return true;
        int64_t wait_ms = Refresh(screen);
        if (timeout_ms >= 0) {
            const int64_t left_ms = timeout_ms - static_cast<int64_t>(SDL_GetTicks64() - start);
            if (left_ms <= 0) return false;
            wait_ms = wait_ms < 0 ? left_ms : std::min(wait_ms, left_ms);
        }
        const int64_t beep_ms = beep_.CloseWhenQuiet(SDL_GetTicks64());
        if (beep_ms >= 0) wait_ms = wait_ms < 0 ? beep_ms : std::min(wait_ms, beep_ms);
        // A press waiting for its text is typed when the text does not come.
        if (keys_.Waiting()) {
            const auto compose_ms = static_cast<int64_t>(kComposeWaitMs);
            wait_ms = wait_ms < 0 ? compose_ms : std::min(wait_ms, compose_ms);
        }
        if (!reported) {
            counters_.ReportWaiting();
            reported = true;
        }
        SDL_Event event;
        const int got = wait_ms < 0 ? SDL_WaitEvent(&event)
                                    : SDL_WaitEventTimeout(&event, static_cast<int>(std::max<int64_t>(wait_ms, 1)));
        if (got != 0 && HandleEvent(event, queue)) {
            DrainEvents(queue);
            return true;
        }
    }
}

void SdlWindowFrontend::PaceStep(const Adapter& screen) {
    // Keys stay in SDL's queue for the next ReadKey; pumping keeps the
    // window answering the system during long drawings.
    Pump();
    Refresh(screen);
    if (pace_us_ == 0) return;
    const int64_t now_us = MicrosecondsNow();
    if (pace_deadline_us_ + kPaceSlackUs < now_us) pace_deadline_us_ = now_us;
    pace_deadline_us_ += pace_us_;
    if (pace_deadline_us_ > now_us) std::this_thread::sleep_for(std::chrono::microseconds(pace_deadline_us_ - now_us));
}

int64_t SdlWindowFrontend::Refresh(const Adapter& screen) {
    const uint64_t now = SDL_GetTicks64();
    const auto since_ms = static_cast<int64_t>(now - last_picture_ms_);
    if (pictured_ && since_ms < kFrameMs) return kFrameMs - since_ms;
    const PictureChange change = presenter_->Update(screen);
    const bool blinking = presenter_->Blinking();
    const bool blink_visible = !blinking || (now / kBlinkHalfPeriodMs) % 2 == 0;
    const bool whole = change == PictureChange::Whole || repaint_ || blink_visible != shown_blink_visible_;
    if (whole || change != PictureChange::None) {
        shown_blink_visible_ = blink_visible;
        presenter_->Show(blink_visible, whole);
        repaint_ = false;
        pictured_ = true;
        last_picture_ms_ = now;
    }
    if (!blinking) return -1;
    return kBlinkHalfPeriodMs - static_cast<int64_t>(now % kBlinkHalfPeriodMs);
}

void SdlWindowFrontend::ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The program is driven by keys alone; the pointer would only hide text.
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    repaint_ = true;
}

}  // namespace

std::unique_ptr<Frontend> MakeWindowFrontend(const WindowOptions& options) {
    return std::make_unique<SdlWindowFrontend>(options);
}

bool RendererChoiceOf(const char* name, RendererChoice& choice) {
    const std::string text = name;
    if (text == "auto")
        choice = RendererChoice::Auto;
    else if (text == "gpu")
        choice = RendererChoice::Gpu;
    else if (text == "software")
        choice = RendererChoice::Software;
    else
        return false;
    return true;
}

bool WindowUsesGpu(Frontend& window) { return dynamic_cast<SdlWindowFrontend&>(window).UsesGpu(); }

RgbImage WindowPicture(Frontend& window) { return dynamic_cast<SdlWindowFrontend&>(window).Picture(); }

}  // namespace velunis
