// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A whole program state on the headless front-end, without start-up: for
// tests that call one screen operation directly.
#include <string>

#include "platform/headless/headless_frontend.h"
#include "app/startup.h"
#include "core/velunis.h"

namespace velunis::testing {

struct VelunisFixture {
    explicit VelunisFixture(const std::string& keys = "", PlatformOptions options = {})
        : frontend(ParseKeyScript(keys)), io(frontend, std::move(options)), v(io) {
        io.InstallFaultHandler(&v.faults);
        FillFieldTable(v.state);
        InstallHandoffs(v);
    }
    const TextPage& Page() const { return io.Screen().pages[0]; }
    const TextCell& Cell(int row, int col) const { return Page()[static_cast<size_t>((row - 1) * 80 + col - 1)]; }
    // The CP437 bytes of `length` text cells from (row, col).
    std::string Bytes(int row, int col, size_t length) const {
        std::string out;
        for (int c = col; c < col + static_cast<int>(length); ++c) out += static_cast<char>(Cell(row, c).ch);
        return out;
    }

    HeadlessFrontend frontend;
    Platform io;
    Velunis v;
};

}  // namespace velunis::testing
