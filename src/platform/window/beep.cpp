// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/beep.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace velunis {

namespace {
// Builds a faded square tone as samples and plays it by queueing them on an SDL device opened on
// demand. Play and PlayTones both go through Ready, which opens the device if needed and notes the
// time in last_play_ms_; CloseWhenQuiet measures the silence from that time and closes the device,
// and the next sound opens it again. Opening sets rate_hz_ and samples_, so they may be used only
// after Ready has returned true.
constexpr int16_t kAmplitude = 6000;  // a quarter of full scale: audible, not harsh
constexpr int kFadeMs = 3;
// Beeps in quick succession queue up; past this backlog further ones are
// dropped rather than sounding long after the event.
constexpr int kMaxBacklogMs = 3 * kBeepMs;
// The sound libraries under SDL (ALSA above all) write their own lines to
// standard error when a machine has no sound card; the user gets one line
// from us instead.
class QuietStderr {
public:
    QuietStderr() {
        // Text already buffered must go out before the descriptor is switched, or it would be lost
        // in /dev/null.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Flushed while the descriptor still points at /dev/null, so that what was buffered
        // meanwhile does not appear after the restore.
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::vector<int16_t> BeepSamples(int rate_hz) {
    // At 44100 Hz this gives 6615 samples with a fade of 132.
    const int count = rate_hz * kBeepMs / 1000;
    const int fade = std::max(1, rate_hz * kFadeMs / 1000);
    std::vector<int16_t> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Phase in half-periods of the tone, exact in integers.
        const bool high = (static_cast<int64_t>(i) * 2 * kBeepHz / rate_hz) % 2 == 0;
        // The distance to the nearer end, capped at the fade length: the first and last samples
        // are 0, and sample 66 of a 132-sample fade has half the amplitude, 3000.
        const int envelope_num = std::min({i, count - 1 - i, fade});
        const int value = (high ? kAmplitude : -kAmplitude) * envelope_num / fade;
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(value);
    }
    return samples;
}

BeepSound::BeepSound() = default;

void BeepSound::Open() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        own_subsystem_ = true;
    }
    // The callback stays null, which SDL requires for a device fed by SDL_QueueAudio.
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return;
    // Only the rate may differ from what was asked, so the samples are made anew for it; format
    // and channel count hold.
    rate_hz_ = obtained.freq;
    samples_ = BeepSamples(rate_hz_);
    SDL_PauseAudioDevice(device_, 0);
}

BeepSound::~BeepSound() {
    Close();
    if (own_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void BeepSound::Close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

int64_t BeepSound::CloseWhenQuiet(uint64_t now_ms) {
    if (device_ == 0) return -1;
    const auto quiet_ms = static_cast<int64_t>(now_ms - last_play_ms_);
    if (quiet_ms >= kQuietCloseMs && SDL_GetQueuedAudioSize(device_) == 0) {
        Close();
        return -1;
    }
    // At least 1, since tones longer than the quiet time may still be queued; after 500 quiet ms
    // it is 1500.
    return std::max<int64_t>(kQuietCloseMs - quiet_ms, 1);
}

bool BeepSound::Ready() {
    if (device_ == 0 && !unavailable_) {
        {
            // The inner scope ends before the message below, which needs the real standard error.
            const QuietStderr quiet;
            Open();
        }
        if (device_ == 0) {
            unavailable_ = true;
            std::fprintf(stderr, "velunis: no sound for the beep: %s\n", SDL_GetError());
        }
    }
    if (device_ != 0) last_play_ms_ = SDL_GetTicks64();
    return device_ != 0;
}

void BeepSound::PlayTones(const ToneSequence& tones) {
    if (!Ready()) return;
    SDL_ClearQueuedAudio(device_);
    const std::vector<int16_t> samples = ToneSamples(tones, rate_hz_);
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

void BeepSound::Stop() {
    if (device_ != 0) SDL_ClearQueuedAudio(device_);
}

void BeepSound::Play() {
    if (!Ready()) return;
    last_play_ms_ = SDL_GetTicks64();
    const auto backlog_bytes = static_cast<int64_t>(SDL_GetQueuedAudioSize(device_));
    const int64_t max_bytes = static_cast<int64_t>(rate_hz_) * kMaxBacklogMs / 1000 * 2;
    // Tested before queueing: at 44100 Hz the limit is 39690 bytes, exactly three beeps, so a
    // fourth still goes in and a fifth is dropped.
    if (backlog_bytes > max_bytes) return;
    SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(samples_.size() * sizeof(int16_t)));
}

}  // namespace velunis
