// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include "core/compiled_expression.h"
#include "core/input_field.h"
#include "platform/platform.h"
#include "core/sample_store.h"
#include "core/fault_handling.h"
#include "core/program_state.h"
#include "core/study_state.h"

namespace velunis {

struct Velunis;

// Screens of higher layers that a lower one hands control to: a study
// offers the print menu, the graph's menu line prints, printing shows the
// main page behind its boxes.
// The run installs them before anything is drawn.
struct Handoffs {
    void (*PrintMenu)(Velunis&) = nullptr;
    void (*PrintResults)(Velunis&) = nullptr;
    void (*DrawMainScreen)(Velunis&) = nullptr;
    // Where a front-end keeps the form's eleven texts between visits (the
    // page's browser storage): told after every key of the form, asked once
    // when the form starts (true when it put texts back). The desktop sets
    // neither: nothing persists between its runs.
    void (*KeepForm)(const ProgramState&) = nullptr;
    bool (*RestoreForm)(ProgramState&) = nullptr;
};

// Everything that lives for one run, each part with its one owner.
struct Velunis {
    explicit Velunis(Platform& platform) : io(platform), faults(state) {}
    Velunis(const Velunis&) = delete;
    Velunis& operator=(const Velunis&) = delete;

    Platform& io;             // screen, keyboard, clock, printer, shell
    ProgramState state;       // fields, axes, CalcStatus, graph state, profile, image buffers
    CompiledExpression expr;  // the single compiled expression
    InputField input;         // the shared input-field record
    SampleStore samples;      // SampleValue / SampleMark
    StudyState study;         // slots, results, error bounds
    ProgramFaults faults;     // HandleFault, installed at start-up
    Handoffs handoffs;        // filled in by the run
};

}  // namespace velunis
