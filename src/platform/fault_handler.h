// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace velunis {

// Receives every fault of the run: a screen mode the adapter lacks, an
// allocation that does not fit, a printer error, an arithmetic fault, a
// 16-bit conversion out of range. The program installs one handler at
// start-up. A handler either returns (the faulting step is then skipped by
// its caller) or throws one of the program's continuation exceptions.
class FaultHandler {
public:
    virtual ~FaultHandler() = default;
    virtual void HandleFault() = 0;
};

}  // namespace velunis
