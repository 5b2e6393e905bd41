// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Marks a hot loop that never waits: it polls with Platform::PollKey and
// PaceTick and leaves the front-end's turns to its caller. The web build
// names it in src/app/web/never_waits.txt so that Asyncify leaves it as
// compiled, and the export keeps it a function of its own there (the
// optimiser would otherwise inline a function with one caller into that
// caller, which waits). `name` is the export's name.
#if defined(__EMSCRIPTEN__)
#define VELUNIS_NEVER_WAITS(name) [[gnu::noinline]] __attribute__((export_name(name)))
#else
#define VELUNIS_NEVER_WAITS(name)
#endif
