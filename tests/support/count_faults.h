// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "platform/fault_handler.h"

namespace velunis::testing {

// A fault handler that only counts: the platform's faulting step is skipped.
class CountFaults : public FaultHandler {
public:
    void HandleFault() override { ++count; }
    int count = 0;
};

}  // namespace velunis::testing
