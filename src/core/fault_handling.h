// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "platform/fault_handler.h"
#include "core/program_state.h"

namespace velunis {

// Continuation points of the fault handler. Each is thrown by HandleFault
// and caught in exactly one place: the point its rule names. One that gets
// past that point reaches the run's outermost handler as a Continuation,
// which names the point for the message.
class Continuation {
public:
    const char* Point() const { return point_; }

protected:
    explicit Continuation(const char* point) : point_(point) {}

private:
    const char* point_;
};
struct ContinueAtProfile : Continuation {
    explicit ContinueAtProfile(int next) : Continuation("the next display profile"), profile(next) {}
    int profile;  // index into DisplayProfiles()
};
struct ContinueAtNoAdapter : Continuation {
    ContinueAtNoAdapter() : Continuation("the no-adapter screen") {}
};
struct ContinueAtPrinterFailure : Continuation {
    ContinueAtPrinterFailure() : Continuation("the printer failure warning") {}
};
struct ContinueAtBuffer5 : Continuation {
    ContinueAtBuffer5() : Continuation("the work buffer allocation") {}
};

// The central fault handler: the first matching rule decides, by
// ProfileName (during the profile trial) and then by CalcStatus.
void HandleFault(ProgramState& state);

// The handler installed in the platform for the whole run.
class ProgramFaults : public FaultHandler {
public:
    explicit ProgramFaults(ProgramState& state) : state_(state) {}
    void HandleFault() override { velunis::HandleFault(state_); }

private:
    ProgramState& state_;
};

}  // namespace velunis
