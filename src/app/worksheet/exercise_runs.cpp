// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/worksheet/exercise_runs.h"

#include <algorithm>

#include "app/startup.h"
#include "core/velunis.h"
#include "platform/escp_codes.h"
#include "platform/headless/headless_frontend.h"
#include "platform/cp437.h"

namespace velunis {

namespace {

constexpr int kAxisFieldWidth = 7;
// More "C" answers than any study has results (one a plot column at most):
// the print menu ignores the ones left over.
constexpr int kContinueAnswers = 610;

// The in-memory front-end, keeping the screen at the waits after given
// numbers of keys.
class CapturingFrontend : public Frontend {
public:
    CapturingFrontend(KeyScript keys, std::vector<size_t> capture_after)
        : inner_(std::move(keys)), capture_after_(std::move(capture_after)), shots_(capture_after_.size()) {}

    void PollKeys(KeyQueue& queue, const Adapter& screen) override { inner_.PollKeys(queue, screen); }
    void IdleTick() override { inner_.IdleTick(); }
    bool WaitForNewKey(KeyQueue& queue, const Adapter& screen, int64_t timeout_ms) override {
        if (timeout_ms < 0 && queue.empty()) {
            for (size_t i = 0; i < capture_after_.size(); ++i) {
                if (!taken_[i] && inner_.KeysRead() == capture_after_[i]) {
                    shots_[i] = screen;
                    taken_[i] = true;
                }
            }
        }
        return inner_.WaitForNewKey(queue, screen, timeout_ms);
    }
    int64_t NowMs() override { return inner_.NowMs(); }
    void Beep() override {}
    void PaceStep(const Adapter&) override {}
    bool Paces() const override { return false; }
    bool LooksAtScreen() const override { return false; }

    const Adapter& Shot(size_t i) const { return shots_[i]; }

private:
    HeadlessFrontend inner_;
    std::vector<size_t> capture_after_;
    std::vector<Adapter> shots_;
    std::vector<bool> taken_ = std::vector<bool>(capture_after_.size(), false);
};

struct RunResult {
    std::vector<Adapter> shots;
    std::string printed;
    int text_rows = 0;
    int cell_height = 0;
    int prompt_column = 0;
};

size_t KeyCount(const std::string& keys) { return KeyScript(keys).size(); }

// One run of the program until its keys are used up. The web build lets
// only a few named functions catch (src/app/web/catching.txt): this one is
// kept apart so that its catch is not inlined into one that may not.
[[gnu::noinline]] RunResult Run(const std::string& tail, const std::string& keys, std::vector<size_t> capture_after) {
    CapturingFrontend frontend(KeyScript(keys), capture_after);
    Platform io(frontend, PlatformOptions{});
    Velunis v(io);
    try {
        RunProgram(v, tail);
    } catch (const RunEnded&) {
        // The keys ran out at a wait, as every run here ends.
    }
    RunResult r;
    for (size_t i = 0; i < capture_after.size(); ++i) r.shots.push_back(frontend.Shot(i));
    r.printed = std::string(io.PrinterPort().Sent());
    r.text_rows = v.state.TextRows;
    r.cell_height = v.state.CellHeight;
    r.prompt_column = v.state.PromptColumn;
    return r;
}

std::string Typed(const std::string& text) {
    std::string keys;
    for (char c : text) keys += c == '{' ? std::string("{LBrace}") : std::string(1, c);
    return keys;
}

std::string AxisField(const std::string& text) {
    if (text.empty()) return "";
    std::string keys;
    for (int i = 0; i < kAxisFieldWidth; ++i) keys += "{Del}";
    return keys + Typed(text);
}

// The print job's list: from the heading after the function lines to the
// end of its error line.
std::string ListOf(const std::string& job, int function_lines) {
    size_t at = 0;
    for (int i = 0; i <= function_lines; ++i) {
        at = job.find(escp::kShiftOut, i == 0 ? 0 : at + 1);
        if (at == std::string::npos) return "";
    }
    const size_t error_line = job.find("Error:", at);
    if (error_line == std::string::npos) return "";
    size_t end = job.find('\n', error_line);
    if (end == std::string::npos) return job.substr(at) + "\r\n";
    return job.substr(at, end + 1 - at);
}

// Text row `row` of the screen (UTF-8), its first `columns` characters.
std::string RowText(const Adapter& screen, int row, int columns) {
    std::string line;
    if (screen.info == nullptr || row < 1 || row > screen.info->rows) return line;
    for (int col = 0; col < std::min(columns, static_cast<int>(screen.info->cols)); ++col) {
        const int ch = AdapterReadChar(screen, row - 1, col);
        line += ch < 0 ? std::string(" ") : Utf8FromCp437(std::string(1, static_cast<char>(ch)));
    }
    return line;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

}  // namespace

std::string FormKeys(const WorksheetExercise& e, bool with_functions) {
    // The first key closes the title screen; the form starts at F.
    std::string keys = " ";
    for (const std::string& f : e.functions) keys += (with_functions ? Typed(f) : "") + "{Down}";
    // From J, Down goes to the first axis field: X left, X right, X unit,
    // Y lower, Y upper, Y unit; each Down checks the field left.
    keys += AxisField(e.x_left) + "{Down}" + AxisField(e.x_right) + "{Down}{Down}";
    keys += AxisField(e.y_lower) + "{Down}" + AxisField(e.y_upper) + "{Down}";
    return keys + "{Enter}";
}

std::string StudyKeys(const WorksheetStudy& s) {
    std::string keys = s.two_functions ? std::string(1, s.key) : std::string("O") + s.key;
    for (const std::string& value : s.values) keys += Typed(value) + "{Enter}";
    return keys;
}

ExerciseOutcome RunExercise(const Worksheet& sheet, const WorksheetExercise& e) {
    ExerciseOutcome out;
    {
        const std::string keys = FormKeys(e, false);
        out.axes = Run(sheet.tail, keys, {KeyCount(keys)}).shots[0];
    }
    const std::string form = FormKeys(e, true);
    {
        RunResult r = Run(sheet.tail, form, {KeyCount(form)});
        out.graph = r.shots[0];
        out.text_rows = r.text_rows;
        out.cell_height = r.cell_height;
    }
    for (const WorksheetStudy& s : e.studies) {
        const std::string study = form + StudyKeys(s);
        const std::string answered = study + std::string(kContinueAnswers, 'C');
        // Then I at the print menu: the job with the study's list.
        const std::string printed = answered + "I";
        RunResult r = Run(sheet.tail, printed, {KeyCount(study), KeyCount(answered)});
        StudyOutcome o;
        o.study = s;
        o.first_stop = r.shots[0];
        o.end = r.shots[1];
        // The prompt line left of the menu's texts.
        o.shown = Trimmed(RowText(o.first_stop, r.text_rows, r.prompt_column - 1));
        o.ended_normally = RowText(o.end, r.text_rows, 80).find(":Menú Imprimir") != std::string::npos;
        if (o.ended_normally) o.list = ListOf(r.printed, e.FunctionCount());
        out.studies.push_back(std::move(o));
    }
    return out;
}

}  // namespace velunis
