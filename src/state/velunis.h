#pragma once
#include "expr/compiled_expression.h"
#include "expr/input_field.h"
#include "platform/platform.h"
#include "plot/sample_store.h"
#include "state/fault_handling.h"
#include "state/program_state.h"
#include "study/study_state.h"

namespace velunis {

// Everything that lives for one run, each part with its one owner.
struct Velunis {
    explicit Velunis(Platform& platform) : io(platform), faults(state) {}
    Velunis(const Velunis&) = delete;
    Velunis& operator=(const Velunis&) = delete;

    Platform& io;                 // screen, keyboard, clock, printer, shell
    ProgramState state;           // fields, axes, CalcStatus, graph state, profile, image buffers
    CompiledExpression expr;      // the single compiled expression
    InputField input;             // the shared input-field record
    SampleStore samples;          // SampleValue / SampleMark
    StudyState study;             // slots, results, error bounds
    ProgramFaults faults;         // HandleFault, installed at start-up
};

}  // namespace velunis
