// SPDX-License-Identifier: GPL-2.0-or-later
// The main form as a user drives it: typing, moving, the axis validation,
// the syntax check on leaving a field, and the commands.
#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "support/headless_run.h"

namespace velunis {
namespace {

using testing::RunScript;

// The first key closes the title screen; the rest go to the form.
testing::HeadlessRun Form(const std::string& keys, const std::vector<std::string>& args = {}) {
    // The form opens with the cursor in F, which is FieldText[7], so keys without a move before
    // them are typed there.
    return RunScript("A" + keys, args);
}

TEST(MainFormTest, FunctionFieldHoldsFiftyCharactersInInsertMode) {
    auto full = Form(std::string(50, '1') + "2");
    EXPECT_EQ(full.v->state.FieldText[7], std::string(49, '1') + "2");   // the 51st replaces the 50th
    auto insert = Form(std::string(50, '1') + "{Left}{Left}3");
    // After 50 characters the cursor stands on the 50th, and two moves left put it on the 48th.
    // The 3 goes in there, the old 48th and 49th shift right and the old 50th drops out: 47 + 1 +
    // 2 = 50.
    EXPECT_EQ(insert.v->state.FieldText[7], std::string(47, '1') + "31" + "1");
    auto lower = Form("x^2-sin(x)");
    // No key that leaves the field was typed, so the capitals come from the typing itself.
    EXPECT_EQ(lower.v->state.FieldText[7], "X^2-SIN(X)");
    EXPECT_EQ(lower.TextAt(14, 25, 10), "X^2-SIN(X)");
}

// The field starts at column 25, so column 27 is the place just after two characters. Right stops
// there and Left stops at 25. In the third case the cursor goes from 28 back to 26, and Backspace
// removes the A and ends on 25. A blank typed in a function is dropped.
TEST(MainFormTest, CursorLimitsAndDeleting) {
    struct Case {
        const char* keys;
        const char* text;
        int cursor_column;
    };
    for (const Case& c : {Case{"ab{Right}{Right}{Right}", "AB", 27}, Case{"ab{Left}{Left}{Left}", "AB", 25},
                          Case{"abc{Left}{Left}{Backspace}", "BC", 25}, Case{"{Backspace}", "", 25},
                          Case{"abc{Left}{Del}", "AB", 27}, Case{"a b", "AB", 27}}) {
        auto run = Form(c.keys);
        EXPECT_EQ(run.v->state.FieldText[7], c.text) << c.keys;
        // The cursor shows as a cell with the field's colours swapped, 7 on 0 in place of 0 on 7.
        EXPECT_EQ(run.Cell(14, c.cursor_column).bg, 0) << c.keys;   // the cursor cell
        EXPECT_EQ(run.Cell(14, c.cursor_column).fg, 7) << c.keys;
    }
    auto del = Form("abc{Left}{Del}");
    // The blank after AB shows that the deleted character is gone from the screen as well as from
    // the text.
    EXPECT_EQ(del.TextAt(14, 25, 3), "AB ");
}

// F to J are fields 7 to 11, so four moves reach J and the fifth wraps to field 1. The 9 lands
// before the -7.5 because the cursor enters a field at its start.
TEST(MainFormTest, DownFromJWrapsToXLeftAndUpBack) {
    auto down = Form("{Down}{Down}{Down}{Down}{Down}9");
    EXPECT_EQ(down.v->state.FieldText[1], "9-7.5");
    auto up = Form("{Down}{Down}{Down}{Down}{Down}{Up}x");
    EXPECT_EQ(up.v->state.FieldText[11], "X");
}

TEST(MainFormTest, AxisFieldsAcceptOnlyNumberCharacters) {
    // Six moves up from F reach field 1, and four Dels empty its -7.5. Neither the x nor the blank
    // enters the field, yet just one of them beeps.
    auto run = Form("{Up}{Up}{Up}{Up}{Up}{Up}{Del}{Del}{Del}{Del}-1.x ");
    EXPECT_EQ(run.v->state.FieldText[1], "-1.");
    EXPECT_EQ(run.State()["Beeps"], 1);
    // H and P validate the axes first (the field is reformatted), then beep.
    auto h = Form("{Up}{Up}{Up}{Up}{Up}{Up}{Del}{Del}{Del}{Del}-3.50h");
    // The dropped final zero is the proof that the axes were validated.
    EXPECT_EQ(h.v->state.FieldText[1], "-3.5");
    EXPECT_EQ(h.State()["Beeps"], 1);
}

// One key script and the six axis values expected in the program state after it, not the texts of
// the fields.
struct AxisCase {
    const char* name;
    const char* keys;   // from the form, cursor on F
    float x_left, x_right, x_unit, y_lower, y_upper, y_unit;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const AxisCase& c, std::ostream* out) { *out << c.name; }

class AxisValidationTest : public ::testing::TestWithParam<AxisCase> {};

// Field 1 is reached with Down from J (5 moves), field 3 with two more.
#define TO_FIELD_1 "{Down}{Down}{Down}{Down}{Down}"
// Seven Dels are more than the longest default, -7.5, needs. Both macros are string literals, so
// they join with the keys written next to them.
#define CLEAR "{Del}{Del}{Del}{Del}{Del}{Del}{Del}"

TEST_P(AxisValidationTest, NormalisesTheAxes) {
    const AxisCase& c = GetParam();
    auto run = Form(c.keys);
    const ProgramState& s = run.v->state;
    EXPECT_FLOAT_EQ(s.XLeft, c.x_left);
    EXPECT_FLOAT_EQ(s.XRight, c.x_right);
    EXPECT_FLOAT_EQ(s.XUnit, c.x_unit);
    EXPECT_FLOAT_EQ(s.YLower, c.y_lower);
    EXPECT_FLOAT_EQ(s.YUpper, c.y_upper);
    EXPECT_FLOAT_EQ(s.YUnit, c.y_unit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AxisValidationTest,
    ::testing::Values(
        AxisCase{"XUnit2", TO_FIELD_1 "{Down}{Down}" CLEAR "2{Down}", -15, 15, 2, -4, 4, 1},
        AxisCase{"XRight10", TO_FIELD_1 "{Down}" CLEAR "10{Down}", -7.5f, 10, 1.1667f, -4, 4, 1},
        AxisCase{"XRight100", TO_FIELD_1 "{Down}" CLEAR "100{Down}", -7.5f, 100, 7.1666665f, -4, 4, 1},
        AxisCase{"XLeftPositive", TO_FIELD_1 CLEAR "5{Down}", -7.5f, 7.5f, 1, -4, 4, 1},
        AxisCase{"XUnitZero", TO_FIELD_1 "{Down}{Down}" CLEAR "0{Down}", -7.5f, 7.5f, 1, -4, 4, 1},
        AxisCase{"XUnit2500", TO_FIELD_1 "{Down}{Down}" CLEAR "2500{Down}", -7.5f, 7.5f, 1, -4, 4, 1},
        AxisCase{"YUnitHalf", TO_FIELD_1 "{Down}{Down}{Down}{Down}{Down}" CLEAR ".5{Up}", -7.5f, 7.5f, 1, -2, 2, 0.5f},
        AxisCase{"YLowerMinus2", TO_FIELD_1 "{Down}{Down}{Down}" CLEAR "-2{Enter}", -7.5f, 7.5f, 1, -2, 4, 0.75f},
        // A unit that rounds to 0, or ends that round to one point, revert
        // the axis as a wrong entry does.
        AxisCase{"XUnitRoundsToZero", TO_FIELD_1 CLEAR "-.0001{Down}" CLEAR ".0001{Down}", -0.0001f, 7.5f, 0.5f, -4, 4,
                 1},
        AxisCase{"YUnitRoundsToZero", TO_FIELD_1 "{Down}{Down}{Down}" CLEAR "-.0001{Down}" CLEAR ".0001{Down}", -7.5f,
                 7.5f, 1, -0.0001f, 4, 0.5f},
        AxisCase{"XRangeCollapses", TO_FIELD_1 "{Down}{Down}" CLEAR ".000001{Down}", -7.5f, 7.5f, 1, -4, 4, 1},
        AxisCase{"YRangeCollapses", TO_FIELD_1 "{Down}{Down}{Down}{Down}{Down}" CLEAR ".000001{Up}", -7.5f, 7.5f, 1, -4,
                 4, 1},
        // Catalan's decimal comma is the point, in any field of the axes.
        AxisCase{"XUnitDecimalComma", TO_FIELD_1 "{Down}{Down}" CLEAR "0,5{Down}", -3.75f, 3.75f, 0.5f, -4, 4, 1},
        AxisCase{"YLowerDecimalComma", TO_FIELD_1 "{Down}{Down}{Down}" CLEAR "-2,5{Enter}", -7.5f, 7.5f, 1, -2.5f, 4,
                 0.8125f},
        // Ctrl+D draws from an axis field after the same check as Enter.
        AxisCase{"CtrlDChecksTheAxes", TO_FIELD_1 "{Down}" CLEAR "5{Ctrl+D}", -7.5f, 5, 0.8333f, -4, 4, 1}),
    [](const ::testing::TestParamInfo<AxisCase>& p) { return std::string(p.param.name); });

TEST(MainFormTest, ValidatedFieldsAreRewrittenButNotThePreviousValues) {
    auto run = Form(TO_FIELD_1 "{Down}{Down}" CLEAR "2{Down}");
    // The final blank checks that nothing of the longer -7.5 is left behind.
    EXPECT_EQ(run.TextAt(6, 57, 4), "-15 ");
    EXPECT_EQ(run.TextAt(7, 57, 3), "15 ");
    EXPECT_EQ(run.TextAt(6, 17, 5), "-7.5 ");   // valor anterior unchanged
}

TEST(MainFormTest, SyntaxErrorBlocksTheMove) {
    auto run = Form("2x{Down}");
    EXPECT_EQ(run.TextAt(13, 28, 26), "HI HA UN ERROR DE SINTAXIS");
    EXPECT_EQ(run.TextAt(11, 37, 8), "STOP !!!");
    auto after = Form("2x{Down}{Esc}{Backspace}{Down}y");
    EXPECT_EQ(after.v->state.FieldText[7], "2");
    EXPECT_EQ(after.v->state.FieldText[8], "Y");
    // The decimal comma is a number's in the axes only: a formula refuses it.
    auto comma = Form("2,5{Down}");
    EXPECT_EQ(comma.TextAt(13, 28, 26), "HI HA UN ERROR DE SINTAXIS");
    auto stays = Form("(x{Enter}{Esc}1");
    EXPECT_EQ(stays.v->state.FieldText[7], "(X1");   // cursor stayed in F at the same place
}

// A front-end that keeps the form between visits, as the page's storage.
std::array<std::string, kFieldCount + 1> kept_texts;
bool have_kept = false;
void KeepTexts(const ProgramState& s) {
    kept_texts = s.FieldText;
    have_kept = true;
}
bool RestoreTexts(ProgramState& s) {
    if (!have_kept) return false;
    s.FieldText = kept_texts;
    return true;
}

testing::HeadlessRun KeepingRun(const std::string& keys) {
    testing::HeadlessRun run;
    RunOptions options = ParseCommandLine({});
    run.frontend = std::make_unique<HeadlessFrontend>(ParseKeyScript(keys));
    run.platform = std::make_unique<Platform>(*run.frontend, PlatformOptionsOf(options));
    run.v = std::make_unique<Velunis>(*run.platform);
    run.v->handoffs.KeepForm = KeepTexts;
    run.v->handoffs.RestoreForm = RestoreTexts;
    RunOn(*run.v, options, JobPdfsOf, run.error);
    return run;
}

TEST(MainFormTest, AKeepingFrontEndGetsTheTextsBackAtTheNextRun) {
    have_kept = false;
    // Nothing kept yet: the defaults. Every key of the form is kept, the
    // axis field half typed too.
    auto first = KeepingRun("AX^2{Down}SIN(X){Up}{Up}" CLEAR "2");
    ASSERT_TRUE(have_kept);
    EXPECT_EQ(kept_texts[7], "X^2");
    EXPECT_EQ(kept_texts[8], "SIN(X)");
    EXPECT_EQ(kept_texts[6], "2");   // the Y unit, not yet checked
    EXPECT_FLOAT_EQ(first.v->state.YUnit, 1);
    // The next run: the texts as typed, each axis field checked as leaving
    // it does (the Y unit 2 rescales the axis).
    auto second = KeepingRun("A");
    const ProgramState& s = second.v->state;
    EXPECT_EQ(s.FieldText[7], "X^2");
    EXPECT_EQ(s.FieldText[8], "SIN(X)");
    EXPECT_EQ(second.TextAt(14, 25, 3), "X^2");
    EXPECT_FLOAT_EQ(s.YUnit, 2);
    EXPECT_FLOAT_EQ(s.YLower, -8);
    EXPECT_FLOAT_EQ(s.YUpper, 8);
    // Esc before any drawing brings the texts of the visit back, not the defaults.
    auto esc = KeepingRun("A{Del}{Del}{Del}{Esc}");
    EXPECT_EQ(esc.v->state.FieldText[7], "X^2");
    // Reinitialising empties what is kept.
    KeepingRun("A{Tab}S");
    EXPECT_EQ(kept_texts[7], "");
    EXPECT_EQ(kept_texts[8], "");
    have_kept = false;
}

TEST(MainFormTest, ReinitialiseAsksFirst) {
    auto no = Form("x+1{Tab}n");
    EXPECT_EQ(no.v->state.FieldText[7], "X+1");
    auto reference = Form("x+1");
    // The whole page is compared with a run that never asked, so the box must put back every cell
    // it covered, colours included.
    EXPECT_EQ(no.platform->Screen().pages[0], reference.platform->Screen().pages[0]);
    auto box = Form("x+1{Tab}");
    EXPECT_EQ(box.TextAt(11, 31, 20), " Està segur de voler");
    EXPECT_EQ(box.TextAt(12, 29, 25), "inicialitzar el programa?");
    // Down first moves the cursor to G, so finding it on F afterwards shows that the restart moved
    // it.
    auto yes = Form("x+1{Down}{Tab}s");
    EXPECT_EQ(yes.v->state.FieldText[7], "");
    EXPECT_EQ(yes.v->state.FieldText[1], "-7.5");
    EXPECT_EQ(yes.Cell(14, 25).bg, 0);   // back on F
}

TEST(MainFormTest, LeavingThePrograms) {
    auto run = Form("{Ctrl+S}s");
    EXPECT_EQ(run.TextAt(25, 45, 34), std::string(34, ' '));   // the screen is cleared at the very end
    EXPECT_GE(run.State()["VirtualMs"], 68000);
    auto msg = Form("{F9}s{wait 1000}x");
    EXPECT_EQ(msg.v->io.Beeps(), 1);
    auto stay = Form("{Ctrl+S}{Esc}x");
    EXPECT_EQ(stay.v->state.FieldText[7], "X");
    auto ctrl_p = Form("{Ctrl+P}x");
    EXPECT_EQ(ctrl_p.v->state.FieldText[7], "X");
}

TEST(MainFormTest, EscBeforeAnyDrawingRestoresTheDefaults) {
    // The -3 is still unchecked when Esc comes, so it never reaches XLeft. With no graph to go
    // back to, Esc resets the function fields along with the axes.
    auto run = Form("x" TO_FIELD_1 CLEAR "-3{Esc}");
    EXPECT_EQ(run.v->state.FieldText[7], "");
    EXPECT_EQ(run.v->state.FieldText[1], "-7.5");
    EXPECT_FLOAT_EQ(run.v->state.XLeft, -7.5f);
}

TEST(MainFormTest, CalculatorOpensFromTheForm) {
    auto run = Form("{F5}2^10{Enter}");
    EXPECT_EQ(run.TextAt(19, 20, 30), "          EL RESULTAT ES: 1024");
    // The x typed after Esc lands in F, which shows that the calculator has closed and the form
    // has the keys again.
    auto back = Form("{Ctrl+L}{Esc}x");
    EXPECT_EQ(back.v->state.FieldText[7], "X");
}

}  // namespace
}  // namespace velunis
