// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/desktop/state_dump.h"

#include <charconv>
#include <cmath>
#include <string>

#include "expr/token_tag.h"
#include "platform/cp437.h"

namespace velunis {

namespace {

// The shortest decimal that reads back to the same float.
nlohmann::json Num(float f) {
    // JSON has no way to write infinity or NaN, so both become null.
    if (!std::isfinite(f)) return nullptr;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    // JSON numbers are held as doubles. Widening 0.1f directly would print 0.10000000149011612;
    // going through the shortest text "0.1" yields the double that prints as 0.1. to_chars writes
    // no terminating zero, so the string is built from the range it filled.
    return std::stod(std::string(buf, res.ptr));
}

// The JSON library expects UTF-8 and throws when it dumps invalid bytes, so texts in the program's
// CP437 are converted first.
nlohmann::json Text(const std::string& cp437) { return Utf8FromCp437(cp437); }

void FillStateJson(Velunis& v, nlohmann::json& j);

}  // namespace

void Dismantle(nlohmann::json& j) noexcept {
    if (j.is_array() || j.is_object()) {
        for (nlohmann::json& child : j) Dismantle(child);
        j.clear();
    }
}

nlohmann::json StateJson(Velunis& v) {
    nlohmann::json j;
    try {
        FillStateJson(v, j);
    } catch (...) {
        Dismantle(j);
        throw;
    }
    return j;
}

std::string StateJsonText(Velunis& v) {
    nlohmann::json j = StateJson(v);
    std::string text;
    try {
        text = j.dump(1) + "\n";
    } catch (...) {
        Dismantle(j);
        throw;
    }
    Dismantle(j);
    return text;
}

namespace {

void FillStateJson(Velunis& v, nlohmann::json& j) {
    const ProgramState& s = v.state;
    j["ProfileName"] = s.ProfileName;
    j["ScreenMode"] = s.ScreenMode;
    j["XScale"] = Num(s.XScale);
    j["YScale"] = Num(s.YScale);
    j["TextRows"] = s.TextRows;
    j["PlotStep"] = s.PlotStep;
    j["KeepGraphImage"] = s.KeepGraphImage ? "S" : "N";
    j["NoGraphPrint"] = s.NoGraphPrint ? "N" : "";
    j["CommandLine"] = Text(s.CommandLine);
    j["CalcStatus"] = Num(s.CalcStatus);
    j["AbortFlag"] = s.AbortFlag;
    j["GraphState"] = s.GraphState;
    j["DrawSlot"] = s.DrawSlot;
    j["CurvesDrawn"] = s.CurvesDrawn;
    j["PlotX"] = Num(s.PlotX);
    nlohmann::json& fields = j["FieldText"] = nlohmann::json::array();
    nlohmann::json& previous = j["PreviousText"] = nlohmann::json::array();
    for (int i = 1; i <= kFieldCount; ++i) {
        fields.push_back(Text(s.FieldText[static_cast<size_t>(i)]));
        previous.push_back(Text(s.PreviousText[static_cast<size_t>(i)]));
    }
    j["XLeft"] = Num(s.XLeft);
    j["XRight"] = Num(s.XRight);
    j["XUnit"] = Num(s.XUnit);
    j["YLower"] = Num(s.YLower);
    j["YUpper"] = Num(s.YUpper);
    j["YUnit"] = Num(s.YUnit);
    j["OriginX"] = Num(s.OriginX);
    j["OriginY"] = Num(s.OriginY);

    const CompiledExpression& e = v.expr;
    j["TokenCount"] = e.TokenCount;
    j["MaxDepth"] = e.MaxDepth;
    nlohmann::json& tags = j["TokenTag"] = nlohmann::json::array();
    nlohmann::json& values = j["TokenValue"] = nlohmann::json::array();
    for (int k = 0; k <= kMaxTokens; ++k) {
        tags.push_back(TokenTag(e, k));
        values.push_back(Num(e.TokenValue(k)));
    }

    const StudyState& st = v.study;
    j["ChosenOption"] = Text(st.ChosenOption);
    j["MenuKey"] = Text(st.MenuKey);
    j["StudySlots"] = nlohmann::json::array();
    for (size_t i = 1; i < st.StudySlots.size(); ++i) j["StudySlots"].push_back(st.StudySlots[i]);
    j["ListReady"] = st.ListReady;
    j["ErrorDX"] = Num(st.ErrorDX);
    j["ErrorDY"] = Num(st.ErrorDY);

    nlohmann::json& sample_values = j["SampleValue"] = nlohmann::json::object();
    nlohmann::json& sample_marks = j["SampleMark"] = nlohmann::json::object();
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        nlohmann::json& column_values = sample_values[std::to_string(slot)] = nlohmann::json::array();
        std::string marks;
        for (int col = kFirstPlotColumn; col <= kLastPlotColumn; ++col) {
            column_values.push_back(Num(v.samples.SampleValue(slot, col)));
            marks += v.samples.SampleMark(slot, col);
        }
        sample_marks[std::to_string(slot)] = marks;
    }
    nlohmann::json& rx = j["ResultX"] = nlohmann::json::array();
    nlohmann::json& ry = j["ResultY"] = nlohmann::json::array();
    for (int i = 0; i < kPlotColumns; ++i) {
        rx.push_back(Num(st.ResultX[static_cast<size_t>(i)]));
        ry.push_back(Num(st.ResultY[static_cast<size_t>(i)]));
    }
    j["Beeps"] = v.io.Beeps();
    j["VirtualMs"] = v.io.NowMs();
}

}  // namespace

}  // namespace velunis
