// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/fault_handling.h"

namespace velunis {

void HandleFault(ProgramState& state) {
    const std::string& profile = state.ProfileName;
    if (profile == "VGA") throw ContinueAtProfile{1};
    if (profile == "EGA") throw ContinueAtProfile{2};
    if (profile == "CGA1") throw ContinueAtProfile{3};
    if (profile == "CGA2") throw ContinueAtNoAdapter{};
    if (state.CalcStatus == kStatusPrinting) throw ContinueAtPrinterFailure{};
    if (state.CalcStatus == kStatusAllocating) {
        state.KeepGraphImage = false;
        throw ContinueAtBuffer5{};
    }
    // The faulting step is skipped by its caller; the value it was to store
    // keeps its previous content.
    state.CalcStatus = kStatusUndefined;
}

}  // namespace velunis
