// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "platform/fault_handler.h"
#include "core/program_state.h"

namespace velunis {

// Continuation points of the fault handler. Each is thrown by HandleFault
// and caught in exactly one place: the point its rule names.
struct ContinueAtProfile {
    int profile;   // index into DisplayProfiles()
};
struct ContinueAtNoAdapter {};
struct ContinueAtPrinterFailure {};
struct ContinueAtBuffer5 {};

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
