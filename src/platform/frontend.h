// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <utility>

#include "platform/adapter.h"
#include "platform/keys.h"
#include "platform/screen_reading.h"
#include "platform/tones.h"

namespace velunis {

// What differs between the window and the headless runner: where keys and
// time come from, and how the screen and sounds reach a person. The
// Platform owns the keyboard buffer and calls these.
class Frontend {
public:
    virtual ~Frontend() = default;
    // Moves the keys that have arrived by now into `queue`; called by every
    // ReadKey. Must not block.
    virtual void PollKeys(KeyQueue& queue, const Adapter& screen) = 0;
    // ReadKey found no key (the headless clock advances 1 ms).
    virtual void IdleTick() = 0;
    // A PollKeys that the front-end has said will bring nothing (no key, no
    // end), followed by its IdleTick, taken without a call: the drawing
    // loops poll at every column. False when none is left; then nothing is
    // done.
    bool TakeQuietPoll() {
        if (quiet_polls_left_ == 0) return false;
        --quiet_polls_left_;
        ++quiet_polls_taken_;
        return true;
    }
    // Blocks until a new key arrives (timeout_ms < 0: without limit) or
    // the timeout passes; the new key is appended to `queue`. Returns
    // whether a key arrived.
    virtual bool WaitForNewKey(KeyQueue& queue, const Adapter& screen, int64_t timeout_ms) = 0;
    // Milliseconds since start (virtual in headless).
    virtual int64_t NowMs() = 0;
    virtual void Beep() = 0;
    // The program finished a visible step of a paced loop (one plotted
    // column); the window shows the screen and waits the pace.
    virtual void PaceStep(const Adapter& screen) = 0;
    // Whether PaceStep does anything at all; the Platform asks once, and a
    // front-end without a pace (headless) is not called at every column.
    virtual bool Paces() const { return true; }
    // Whether PollKeys or PaceStep may show the screen to anybody; when
    // not, text the program puts off need not be written before them. The
    // Platform asks once.
    virtual bool LooksAtScreen() const { return true; }
    // Whether keys arrive by themselves, as a person types them, whatever
    // the program does; false for a key script, whose keys come only when
    // the program waits for one (WaitForNewKey).
    virtual bool KeysArriveUnasked() const { return true; }
    // A front-end whose waits must go back to an event loop (the page's)
    // does not wait inside PollKeys, IdleTick or PaceStep: it asks for a
    // turn, and the Platform gives it one right after that call, or the
    // loop that polls with Platform::PollKey does, outside its hot code.
    bool TurnDue() const { return turn_due_; }
    // Waits as asked: shows the screen, sleeps, gives the browser its turn.
    virtual void TakeTurn(const Adapter& /*screen*/) { turn_due_ = false; }

    // Reading the screen to a person who cannot see it: when ReadsScreen,
    // the Platform hands over the screen's lines each time the program
    // waits for a key. By default the changed lines go to the speech sink
    // given with SpeakThrough (the window's --speak, a test's recorder).
    virtual bool ReadsScreen() const { return speech_ != nullptr; }
    virtual void ScreenRead(const ScreenReading& reading);
    void SpeakThrough(SpeechSink* speech) { speech_ = speech; }

    // Starts playing `tones` and returns; StopTones ends them early.
    virtual void PlayTones(const ToneSequence& /*tones*/) {}
    virtual void StopTones() {}

protected:
    void AskForTurn() { turn_due_ = true; }
    void TurnTaken() { turn_due_ = false; }
    // How many polls from now on will bring nothing (0: none known).
    void AllowQuietPolls(int64_t polls) { quiet_polls_left_ = polls; }
    // The quiet polls taken since last asked: the ticks the front-end owes.
    int64_t QuietPollsTaken() { return std::exchange(quiet_polls_taken_, 0); }

private:
    bool turn_due_ = false;
    int64_t quiet_polls_left_ = 0;
    int64_t quiet_polls_taken_ = 0;
    SpeechSink* speech_ = nullptr;
};

// Thrown by a front-end when the run has to end from outside: the key script
// is used up while the program waits for a key, or the window was closed.
struct RunEnded {};

}  // namespace velunis
