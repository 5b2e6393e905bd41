// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/window/beep.h"
#include "platform/window/compose_cache.h"
#include "platform/window/key_mapping.h"
#include "platform/window/scaled_picture.h"
#include "platform/window/x11_connection.h"
#include "platform/shown_screen.h"

namespace velunis {

namespace {

// Every mode is shown as a 4:3 picture, as a PC monitor showed it; the
// window is this size times the scale.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
constexpr int kBlinkHalfPeriodMs = 270;
constexpr int64_t kFrameMs = 16;  // at most about 60 pictures a second
constexpr int64_t kDefaultPaceUs = 1667;  // 600 columns in about one second
// A paced loop that falls this far behind (it waited for a key, or computed
// for long) starts a fresh schedule instead of rushing to catch up.
constexpr int64_t kPaceSlackUs = 50'000;
// ReadKey misses in a row that come this fast mean a loop doing nothing but
// polling; it then gets a millisecond's sleep.
constexpr int kTightLoopCalls = 100;
constexpr int64_t kTightLoopUs = 1000;

struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

[[noreturn]] void ThrowSdlError(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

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

// Largest 4:3 rectangle centred in the drawing area.
SDL_Rect FitPicture(int out_w, int out_h) {
    int w = out_w;
    int h = out_w * kPictureHeight / kPictureWidth;
    if (h > out_h) {
        h = out_h;
        w = out_h * kPictureWidth / kPictureHeight;
    }
    return {(out_w - w) / 2, (out_h - h) / 2, w, h};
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

// The OpenGL of an accelerated renderer drawn by the CPU (Mesa's llvmpipe
// and softpipe, or a generic software rasterizer).
bool IsSoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
    if (name == nullptr) return false;
    const std::string text = name;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (text.find(soft) != std::string::npos) return true;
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

int CeilDiv(int a, int b) { return (a + b - 1) / b; }


// The screen in one blink phase: at its own size, and as the finished
// picture at the size it is shown.
struct PictureLayer {
    SdlPtr<SDL_Texture> screen;
    SdlPtr<SDL_Texture> picture;
    bool picture_stale = true;
};

enum class TargetState { Missing, Kept, New };

// Keeps `texture` if it is a drawing target of the size, or makes a new one
// (whose content is then undefined).
TargetState KeepTarget(SDL_Renderer* renderer, SdlPtr<SDL_Texture>& texture, int w, int h, SDL_ScaleMode scale_mode) {
    int have_w = 0;
    int have_h = 0;
    if (texture && SDL_QueryTexture(texture.get(), nullptr, nullptr, &have_w, &have_h) == 0 && have_w == w &&
        have_h == h) {
        return TargetState::Kept;
    }
    texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!texture) return TargetState::Missing;
    SDL_SetTextureScaleMode(texture.get(), scale_mode);
    return TargetState::New;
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
    void PaceStep(const Adapter& screen) override;

    RgbImage Picture();
    bool UsesGpu() const { return renderer_ != nullptr; }

private:
    void OpenWindow(SDL_Point size);
    // The CPU path: the picture made by `picture_` and pushed to the
    // window's framebuffer.
    int64_t RefreshSoftware(const Adapter& screen, uint64_t now);
    void PushPicture(const std::vector<PixelRect>& rects, bool whole);
    // Asks the system for new events, at most once a millisecond: that is
    // plenty for keys and keeps polling loops cheap.
    void Pump();
    // Moves SDL's queued events into `queue`; true when a key was added.
    bool DrainEvents(KeyQueue& queue);
    bool HandleEvent(const SDL_Event& event, KeyQueue& queue);
    // Shows the screen if it changed and a picture is due; returns the
    // milliseconds until the next picture may be needed, -1 for none.
    int64_t Refresh(const Adapter& screen);
    void Upload(PictureLayer& layer, const RgbImage& image);
    void Draw();
    void ToggleFullScreen();

    SdlVideo video_;
    SdlPtr<SDL_Window> window_;
    SdlPtr<SDL_Renderer> renderer_;  // none on the CPU path
    ScaledPicture picture_;
    SDL_Rect picture_dest_{};
    int surface_w_ = -1;
    int surface_h_ = -1;
    // Both blink phases are kept, so blinking only swaps pictures.
    std::array<PictureLayer, 2> layers_;
    SdlPtr<SDL_Texture> enlarged_;  // the screen enlarged by whole factors, on the way to a picture
    int shown_layer_ = 0;
    int screen_w_ = 0;
    int screen_h_ = 0;
    bool blinking_ = false;
    bool repaint_ = true;
    ShownScreen shown_;
    uint64_t start_ms_ = 0;
    uint64_t last_picture_ms_ = 0;
    bool pictured_ = false;
    // For the window benchmark and tests (VELUNIS_WINDOW_STATS set):
    // pictures shown, and when the first one was, in milliseconds of the
    // system clock; and on every wait for a key, the keys had so far, so that
    // a driver outside knows when a key it sends is the one read there.
    bool stats_ = false;
    int64_t pictures_ = 0;
    int64_t keys_had_ = 0;
    int64_t first_picture_epoch_ms_ = -1;
    void CountPicture();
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
    if (try_gpu) {
        OpenWindow(size);
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
        if (choice == RendererChoice::Gpu) {
            if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
            if (!renderer_) ThrowSdlError("SDL renderer");
        } else if (renderer_ && IsSoftwareOpenGl(renderer_.get())) {
            // A window that had an OpenGL renderer cannot have a plain framebuffer.
            renderer_.reset();
            window_.reset();
        }
    }
    if (!renderer_) {
        // The window's framebuffer in plain memory, not a texture of an
        // OpenGL drawn by the CPU.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!window_) OpenWindow(size);
    }
    WatchTheXWindow(window_.get(), video_.window_lost);
    SDL_StartTextInput();
    start_ms_ = SDL_GetTicks64();
    stats_ = std::getenv("VELUNIS_WINDOW_STATS") != nullptr;
    if (renderer_) {
        Draw();
        SDL_RenderPresent(renderer_.get());
    }
}

SdlWindowFrontend::~SdlWindowFrontend() {
    if (stats_) {
        std::fprintf(stderr, "window: renderer=%s pictures=%lld first_picture_epoch_ms=%lld\n",
                     renderer_ ? "gpu" : "software", static_cast<long long>(pictures_),
                     static_cast<long long>(first_picture_epoch_ms_));
    }
    if (!video_.window_lost) return;
    // The window is gone from the server: destroying it would wait for
    // events that never come. The process ends next; the memory goes with it.
    for (PictureLayer& layer : layers_) {
        static_cast<void>(layer.screen.release());
        static_cast<void>(layer.picture.release());
    }
    static_cast<void>(enlarged_.release());
    static_cast<void>(renderer_.release());
    static_cast<void>(window_.release());
}

void SdlWindowFrontend::CountPicture() {
    if (!stats_) return;
    ++pictures_;
    if (first_picture_epoch_ms_ < 0) {
        first_picture_epoch_ms_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count();
    }
}

void SdlWindowFrontend::OpenWindow(SDL_Point size) {
    window_.reset(SDL_CreateWindow("Velunis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                   SDL_WINDOW_RESIZABLE));
    if (!window_) ThrowSdlError("SDL window");
    SDL_SetWindowMinimumSize(window_.get(), kPictureWidth / 2, kPictureHeight / 2);
}

bool SdlWindowFrontend::HandleEvent(const SDL_Event& event, KeyQueue& queue) {
    switch (event.type) {
        case SDL_QUIT:
            throw RunEnded{};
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
            for (PictureLayer& layer : layers_) layer.picture_stale = true;
            repaint_ = true;
            return false;
        case SDL_RENDER_DEVICE_RESET:
            layers_ = {};
            enlarged_.reset();
            shown_.valid = false;
            return false;
        case SDL_KEYDOWN: {
            const KeyDownMeaning meaning = keys_.KeyDown(event.key.keysym.sym, event.key.keysym.mod, SDL_GetTicks64());
            if (meaning.toggle_full_screen && event.key.repeat == 0) ToggleFullScreen();
            const std::vector<Key> earlier = keys_.TakeEarlier();
            queue.insert(queue.end(), earlier.begin(), earlier.end());
            if (!meaning.key.empty()) queue.push_back(meaning.key);
            keys_had_ += static_cast<int64_t>(earlier.size()) + (meaning.key.empty() ? 0 : 1);
            return !meaning.key.empty() || !earlier.empty();
        }
        case SDL_TEXTINPUT: {
            const std::vector<Key> typed = keys_.Text(event.text.text);
            queue.insert(queue.end(), typed.begin(), typed.end());
            keys_had_ += static_cast<int64_t>(typed.size());
            return !typed.empty();
        }
        default:
            return false;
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
    keys_had_ += static_cast<int64_t>(late.size());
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
        if (stats_ && !reported) {
            std::fprintf(stderr, "window: waiting keys=%lld\n", static_cast<long long>(keys_had_));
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
    if (!renderer_) return RefreshSoftware(screen, now);
    const bool changed = !shown_.Same(screen);
    if (changed) {
        blinking_ = HasVisibleBlink(screen);
        Upload(layers_[1], AdapterRender(screen, true));
        if (blinking_) Upload(layers_[0], AdapterRender(screen, false));
        shown_.Remember(screen);
    }
    const int layer = !blinking_ || (now / kBlinkHalfPeriodMs) % 2 == 0 ? 1 : 0;
    if (changed || repaint_ || layer != shown_layer_) {
        shown_layer_ = layer;
        Draw();
        SDL_RenderPresent(renderer_.get());
        CountPicture();
        repaint_ = false;
        pictured_ = true;
        last_picture_ms_ = now;
    }
    if (!blinking_) return -1;
    return kBlinkHalfPeriodMs - static_cast<int64_t>(now % kBlinkHalfPeriodMs);
}

int64_t SdlWindowFrontend::RefreshSoftware(const Adapter& screen, uint64_t now) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) ThrowSdlError("SDL window surface");
    if (surface->w != surface_w_ || surface->h != surface_h_) {
        surface_w_ = surface->w;
        surface_h_ = surface->h;
        picture_dest_ = FitPicture(surface_w_, surface_h_);
        picture_.Resize(picture_dest_.w, picture_dest_.h);
        repaint_ = true;
    }
    const std::vector<PixelRect> changed = picture_.Update(screen);
    blinking_ = picture_.Blinking();
    const int layer = !blinking_ || (now / kBlinkHalfPeriodMs) % 2 == 0 ? 1 : 0;
    const bool whole = repaint_ || layer != shown_layer_;
    if (whole || !changed.empty()) {
        shown_layer_ = layer;
        PushPicture(changed, whole);
        repaint_ = false;
        pictured_ = true;
        last_picture_ms_ = now;
    }
    if (!blinking_) return -1;
    return kBlinkHalfPeriodMs - static_cast<int64_t>(now % kBlinkHalfPeriodMs);
}

void SdlWindowFrontend::PushPicture(const std::vector<PixelRect>& rects, bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    if (surface == nullptr) ThrowSdlError("SDL window surface");
    const std::vector<uint32_t>& pixels = picture_.Pixels(shown_layer_ == 1);
    if (picture_.Width() <= 0 || picture_.Height() <= 0 || pixels.empty()) return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), picture_.Width(),
                                                             picture_.Height(), 32, picture_.Width() * 4,
                                                             SDL_PIXELFORMAT_RGB888);
    if (source == nullptr) ThrowSdlError("SDL surface");
    std::vector<SDL_Rect> pushed;
    if (whole) {
        // Black borders only where the picture leaves some (full screen on a
        // screen that is not 4:3).
        if (picture_dest_.w != surface->w || picture_dest_.h != surface->h) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        }
        SDL_Rect dest = picture_dest_;
        SDL_BlitSurface(source, nullptr, surface, &dest);
    } else {
        for (const PixelRect& r : rects) {
            SDL_Rect from{r.x, r.y, r.w, r.h};
            SDL_Rect to{picture_dest_.x + r.x, picture_dest_.y + r.y, r.w, r.h};
            SDL_BlitSurface(source, &from, surface, &to);
            pushed.push_back(SDL_Rect{picture_dest_.x + r.x, picture_dest_.y + r.y, r.w, r.h});
        }
    }
    SDL_FreeSurface(source);
    if (whole) {
        SDL_UpdateWindowSurface(window_.get());
    } else {
        SDL_UpdateWindowSurfaceRects(window_.get(), pushed.data(), static_cast<int>(pushed.size()));
    }
    CountPicture();
}

void SdlWindowFrontend::Upload(PictureLayer& layer, const RgbImage& image) {
    if (!layer.screen || screen_w_ != image.width || screen_h_ != image.height) {
        if (screen_w_ != image.width || screen_h_ != image.height) layers_ = {};
        layer.screen.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                             image.width, image.height));
        if (!layer.screen) ThrowSdlError("SDL texture");
        SDL_SetTextureScaleMode(layer.screen.get(), SDL_ScaleModeNearest);
        screen_w_ = image.width;
        screen_h_ = image.height;
    }
    SDL_UpdateTexture(layer.screen.get(), nullptr, image.pixels.data(), image.width * 4);
    layer.picture_stale = true;
}

// The screen is first enlarged by whole factors with sharp pixels, then
// brought to the picture size with smoothing: the 200- and 350-line modes
// reach 4:3 without rows of uneven height and without a blur. The finished
// picture is kept, so showing it again (a blink, an uncovered window) is a
// plain copy.
void SdlWindowFrontend::Draw() {
    SDL_Renderer* renderer = renderer_.get();
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    const SDL_Rect dest = FitPicture(out_w, out_h);
    PictureLayer& layer = layers_[static_cast<size_t>(shown_layer_)];
    // Black borders only where the picture leaves some (full screen on a
    // screen that is not 4:3); elsewhere the picture covers everything.
    if (!layer.screen || dest.w != out_w || dest.h != out_h) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    if (!layer.screen || dest.w <= 0 || dest.h <= 0) return;
    const int kx = std::max(1, CeilDiv(dest.w, screen_w_));
    const int ky = std::max(1, CeilDiv(dest.h, screen_h_));
    const bool exact = kx * screen_w_ == dest.w && ky * screen_h_ == dest.h;
    if (exact || SDL_RenderTargetSupported(renderer) != SDL_TRUE) {
        SDL_RenderCopy(renderer, layer.screen.get(), nullptr, &dest);
        return;
    }
    const TargetState picture = KeepTarget(renderer, layer.picture, dest.w, dest.h, SDL_ScaleModeNearest);
    if (picture == TargetState::Missing) {
        SDL_RenderCopy(renderer, layer.screen.get(), nullptr, &dest);
        return;
    }
    if (layer.picture_stale || picture == TargetState::New) {
        if (KeepTarget(renderer, enlarged_, kx * screen_w_, ky * screen_h_, SDL_ScaleModeLinear) !=
            TargetState::Missing) {
            SDL_SetRenderTarget(renderer, enlarged_.get());
            SDL_RenderCopy(renderer, layer.screen.get(), nullptr, nullptr);
            SDL_SetRenderTarget(renderer, layer.picture.get());
            SDL_RenderCopy(renderer, enlarged_.get(), nullptr, nullptr);
        } else {
            SDL_SetRenderTarget(renderer, layer.picture.get());
            SDL_RenderCopy(renderer, layer.screen.get(), nullptr, nullptr);
        }
        SDL_SetRenderTarget(renderer, nullptr);
        layer.picture_stale = false;
    }
    SDL_RenderCopy(renderer, layer.picture.get(), nullptr, &dest);
}

void SdlWindowFrontend::ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The program is driven by keys alone; the pointer would only hide text.
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    repaint_ = true;
}

RgbImage SdlWindowFrontend::Picture() {
    RgbImage image;
    if (!renderer_) {
        PushPicture({}, true);
        SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
        if (surface == nullptr) ThrowSdlError("SDL window surface");
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
        if (copy == nullptr) ThrowSdlError("SDL read-back");
        image.width = copy->w;
        image.height = copy->h;
        image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        for (int y = 0; y < image.height; ++y) {
            std::memcpy(&image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width)],
                        static_cast<const uint8_t*>(copy->pixels) + static_cast<ptrdiff_t>(y) * copy->pitch,
                        static_cast<size_t>(image.width) * 4);
        }
        SDL_FreeSurface(copy);
        return image;
    }
    Draw();
    SDL_GetRendererOutputSize(renderer_.get(), &image.width, &image.height);
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGB888, image.pixels.data(), image.width * 4) !=
        0) {
        ThrowSdlError("SDL read-back");
    }
    repaint_ = true;
    return image;
}

}  // namespace

std::unique_ptr<Frontend> MakeWindowFrontend(const WindowOptions& options) {
    return std::make_unique<SdlWindowFrontend>(options);
}

bool RendererChoiceOf(const char* name, RendererChoice& choice) {
    const std::string text = name;
    if (text == "auto") choice = RendererChoice::Auto;
    else if (text == "gpu") choice = RendererChoice::Gpu;
    else if (text == "software") choice = RendererChoice::Software;
    else return false;
    return true;
}

bool WindowUsesGpu(Frontend& window) { return dynamic_cast<SdlWindowFrontend&>(window).UsesGpu(); }

RgbImage WindowPicture(Frontend& window) {
    return dynamic_cast<SdlWindowFrontend&>(window).Picture();
}

}  // namespace velunis
