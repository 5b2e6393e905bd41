// SPDX-License-Identifier: GPL-2.0-or-later
// The central fault handler: the chain of profiles, the printer and buffer
// continuations, and any other fault skipping exactly the faulting step.
#include <gtest/gtest.h>

#include "platform/checked_math.h"
#include "core/fault_handling.h"

namespace velunis {
namespace {

TEST(FaultHandlingTest, DuringTheTrialEachProfileFallsBackToTheNext) {
    ProgramState s;
    s.ProfileName = "VGA";
    try { HandleFault(s); FAIL(); } catch (const ContinueAtProfile& c) { EXPECT_EQ(c.profile, 1); }
    s.ProfileName = "EGA";
    try { HandleFault(s); FAIL(); } catch (const ContinueAtProfile& c) { EXPECT_EQ(c.profile, 2); }
    s.ProfileName = "CGA1";
    try { HandleFault(s); FAIL(); } catch (const ContinueAtProfile& c) { EXPECT_EQ(c.profile, 3); }
    s.ProfileName = "CGA2";
    EXPECT_THROW(HandleFault(s), ContinueAtNoAdapter);
    // The profile rules win over the status rules.
    s.ProfileName = "VGA";
    s.CalcStatus = 40;
    EXPECT_THROW(HandleFault(s), ContinueAtProfile);
}

TEST(FaultHandlingTest, PrintingAndBufferAllocationContinueElsewhere) {
    ProgramState s;
    s.CalcStatus = 40;
    EXPECT_THROW(HandleFault(s), ContinueAtPrinterFailure);
    s.CalcStatus = 50;
    EXPECT_THROW(HandleFault(s), ContinueAtBuffer5);
    EXPECT_FALSE(s.KeepGraphImage);
}

TEST(FaultHandlingTest, OtherwiseTheFaultingStepIsSkipped) {
    ProgramState s;
    ProgramFaults faults(s);
    s.CalcStatus = 10;
    float target = 7.0f;
    EXPECT_FALSE(CheckedDiv(faults, 1.0f, 0.0f, target));
    EXPECT_EQ(target, 7.0f);
    EXPECT_EQ(s.CalcStatus, 11);
    // The following steps still run and store their values.
    EXPECT_TRUE(CheckedAdd(faults, 1.0f, 2.0f, target));
    EXPECT_EQ(target, 3.0f);
    EXPECT_EQ(s.CalcStatus, 11);
    int16_t position = 5;
    s.CalcStatus = 0;
    EXPECT_FALSE(CheckedToInt16(faults, 40000.0, position));
    EXPECT_EQ(position, 5);
    EXPECT_EQ(s.CalcStatus, 11);
}

}  // namespace
}  // namespace velunis
