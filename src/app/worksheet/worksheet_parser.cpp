// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/worksheet/worksheet_parser.h"

#include <array>
#include <cstdlib>
#include <optional>

#include "app/startup.h"
#include "app/worksheet/worksheet_keywords.h"
#include "core/velunis.h"
#include "expr/compiler.h"
#include "platform/cp437.h"
#include "platform/headless/headless_frontend.h"
#include "plot/axis_fields.h"
#include "plot/axis_validation.h"

namespace velunis {

namespace {

// Widths in characters. A formula is measured after its blanks are dropped; a number is measured
// as written, with its sign and point, so "-1000.5" just fills an axis field.
constexpr size_t kFunctionFieldWidth = 50;
constexpr size_t kAxisFieldWidth = 7;
constexpr size_t kValueFieldWidth = 9;

// A profile line is matched against `name`, and both strings are then copied to the worksheet.
struct Profile {
    std::string_view name;
    std::string_view tail;
};
constexpr std::array<Profile, 4> kProfiles{{{"VGA", ""}, {"EGA", "E"}, {"CGA1", "C"}, {"CGA2", "2"}}};

// The syntax statuses of the compiler, as a teacher reads them.
std::string SyntaxStatusText(int status) {
    switch (status) {
        case 1: return "un ')' sense el seu '('";
        case 2: return "un nom de funció desconegut";
        case 3: return "un caràcter que el llenguatge no té";
        case 4: return "un '(' sense tancar";
        case 5: return "un operador o un parèntesi mal posat";
        case 7: return "un caràcter o un punt decimal mal posat";
        default: return "un error de sintaxi";
    }
}

// Returns a view into the same buffer, never a copy; Line relies on that to work out offsets by
// subtracting pointers.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A word of a line and where it starts in it.
struct Word {
    std::string_view text;
    size_t at = 0;
};

// Splits the bytes from `from` up to `to` at blanks and tabs. Each word's `at` counts from the
// start of the line, not from `from`, so that it can go straight to Fail or ColumnOf.
std::vector<Word> Words(std::string_view line, size_t from, size_t to) {
    std::vector<Word> words;
    size_t i = from;
    while (i < to) {
        while (i < to && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < to && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back({line.substr(start, i - start), start});
    }
    return words;
}

// A plain decimal number as the form and the value prompts read it: an
// optional minus, digits, one decimal point.
bool PlainNumber(std::string_view s) {
    // At least one digit is needed, so "-" and "." alone are refused, while "-.5" and "3." pass.
    // "+2" and "1e5" are refused, although strtof would read them.
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            digits = true;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// Wider than PlainNumber on purpose: StudiesLine ends a study's name at the first such word, so a
// badly written value such as "+2" is reported as a bad number and not as part of an unknown name.
bool LooksLikeNumber(std::string_view s) {
    return !s.empty() && ((s[0] >= '0' && s[0] <= '9') || s[0] == '-' || s[0] == '+' || s[0] == '.');
}

std::string Shown(float x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(x));
    return text;
}

// Reads the text once, line by line, and is good for one Parse call. Line stores the current line
// for Fail and hands its value to the method for its key; FinishExercise then makes the checks
// that need the whole exercise. The first mistake throws, so no method has to leave usable state
// behind after an error. The text is only viewed and must outlive the parser.
class Parser {
public:
    // The members are built in the order of their declaration, not of this list: io_ needs
    // frontend_, and v_ needs io_, so those declarations must keep their order.
    explicit Parser(std::string_view text) : text_(text), frontend_(KeyScript{}), io_(frontend_, {}), v_(io_) {
        io_.InstallFaultHandler(&v_.faults);
        FillFieldTable(v_.state);
    }

    Worksheet Parse() {
        // Left in place, the mark would become part of the first line's key, which would then
        // match nothing.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
        int line_no = 0;
        // With "<=" the text after the last newline is read as a line too, even if it is empty;
        // Line skips an empty one. At the end of the text `start` becomes size + 1, which stops
        // the loop.
        for (size_t start = 0; start <= text_.size();) {
            size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) end = text_.size();
            ++line_no;
            Line(text_.substr(start, end - start), line_no);
            start = end + 1;
        }
        // An exercise is otherwise closed by the next 'exercici' line, and the last one has none.
        if (current_ != nullptr) FinishExercise();
        if (sheet_.exercises.empty())
            throw WorksheetError(1, 1, "la fitxa no té cap exercici: cal una línia 'exercici: TÍTOL'");
        return sheet_;
    }

private:
    // `at` is a byte offset into line_, so this works only for mistakes in the line being read.
    // Checks made later throw with a stored line and column instead.
    [[noreturn]] void Fail(size_t at, const std::string& what) const {
        throw WorksheetError(line_no_, ColumnOf(line_, at), what);
    }

    void Line(std::string_view raw, int line_no) {
        line_ = raw;
        line_no_ = line_no;
        // The comment is cut off first, so a '#' inside a title or formula ends it as well. A
        // separator found beyond `end` belongs to the comment and doesn't count.
        size_t end = raw.find('#');
        if (end == std::string_view::npos) end = raw.size();
        const std::string_view content = Trim(raw.substr(0, end));
        if (content.empty()) return;
        // `content` is a view into `raw`, so the difference of the pointers is the offset of the
        // first character that isn't blank.
        const size_t first = static_cast<size_t>(content.data() - raw.data());
        // The first ':' or '=' ends the key and later ones belong to the value: "exercici: Y = 2X"
        // has the title "Y = 2X".
        const size_t sep = raw.find_first_of(":=", first);
        if (sep == std::string_view::npos || sep >= end) {
            Fail(first, "s'esperava 'clau: valor' (per exemple 'exercici: Arrels' o 'F = X^2')");
        }
        const std::string_view key = Trim(raw.substr(first, sep - first));
        const size_t value_at = sep + 1;
        const std::string folded = FoldCase(key);
        if (folded == "títol") {
            Heading(first);
            sheet_.title = std::string(Trim(raw.substr(value_at, end - value_at)));
        } else if (folded == "perfil") {
            Heading(first);
            ProfileLine(value_at, end);
        } else if (folded == "exercici") {
            // This must come before emplace_back, which may move the exercises and leave current_
            // pointing at freed memory.
            if (current_ != nullptr) FinishExercise();
            sheet_.exercises.emplace_back();
            current_ = &sheet_.exercises.back();
            current_->line = line_no_;
            // One slot for each of F to J. An empty string means that the function isn't written
            // yet; FunctionLine and FunctionCount both depend on that.
            current_->functions.assign(5, "");
            current_->title = std::string(Trim(raw.substr(value_at, end - value_at)));
            if (current_->title.empty()) Fail(value_at, "falta el títol de l'exercici després de 'exercici:'");
            axes_set_ = {false, false};
        } else if (folded.size() == 1 && folded[0] >= 'f' && folded[0] <= 'j') {
            // The letter gives the slot: 'f' is 0, 'h' is 2. The key was folded, so capitals work
            // as well.
            Exercise(first, key);
            FunctionLine(static_cast<size_t>(folded[0] - 'f'), value_at, end);
        } else if (folded == "x" || folded == "y") {
            Exercise(first, key);
            AxisLine(folded == "x", value_at, end);
        } else if (folded == "estudis") {
            Exercise(first, key);
            StudiesLine(value_at, end);
        } else if (const StudyKeyword* study = FindStudyKeyword(key)) {
            // The study names are tried after the fixed keys. Here the name is the key itself, so
            // all the words after the separator are values: "integral: -1 1" passes two.
            Exercise(first, key);
            Study(*study, first, Words(raw, value_at, end));
        } else {
            // Candidates for the typing hint. StudyKeywords holds the labels as well as the
            // keywords, so a mistyped label can also be recognised.
            std::vector<std::string_view> keys{"títol", "perfil", "exercici", "estudis", "F", "G", "X", "Y"};
            for (const StudyKeyword& k : StudyKeywords()) keys.push_back(k.word);
            const std::string guess = Closest(key, keys);
            std::string what = "clau desconeguda '" + std::string(key) + "'";
            if (!guess.empty())
                what += "; vol dir '" + guess + "'?";
            else
                what += " (s'esperava títol, perfil, exercici, F a J, X, Y, estudis o un estudi)";
            Fail(first, what);
        }
    }

    // current_ is set by the first 'exercici' line and is set again before Line returns from each
    // later one, so between lines it tells whether the headings are over.
    void Heading(size_t at) const {
        if (current_ != nullptr) Fail(at, "'títol:' i 'perfil:' van abans del primer exercici");
    }

    void Exercise(size_t at, std::string_view key) const {
        if (current_ == nullptr)
            Fail(at, "'" + std::string(key) + "' ha d'anar dins d'un exercici: cal abans una línia 'exercici: TÍTOL'");
    }

    // The word is put in capitals before it is compared, so "cga1" is accepted. `names` is
    // complete only when no profile matched, which is the only case that uses it: "CGA3" is one
    // edit from both CGA1 and CGA2, and the hint names CGA1, the earlier one.
    void ProfileLine(size_t from, size_t to) {
        const std::vector<Word> words = Words(line_, from, to);
        if (words.size() != 1) Fail(from, "s'esperava un perfil: VGA, EGA, CGA1 o CGA2");
        std::string name;
        for (char c : words[0].text) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::vector<std::string_view> names;
        for (const Profile& p : kProfiles) {
            names.push_back(p.name);
            if (p.name == name) {
                sheet_.profile = name;
                sheet_.tail = std::string(p.tail);
                return;
            }
        }
        const std::string guess = Closest(words[0].text, names);
        Fail(words[0].at, "perfil desconegut '" + std::string(words[0].text) + "'" +
                              (guess.empty() ? std::string(" (VGA, EGA, CGA1 o CGA2)") : "; vol dir '" + guess + "'?"));
    }

    // The text as the form's field would take it: upper case, the blank
    // never typed; only the characters a key types into the field.
    void FunctionLine(size_t slot, size_t from, size_t to) {
        if (!current_->functions[slot].empty())
            Fail(from, std::string("la funció ") + char('F' + slot) + " ja està escrita en aquest exercici");
        std::string typed;
        for (size_t at = from; at < to;) {
            // NextCodePoint moves `at` past the character, so its start is kept for the error
            // column.
            const size_t here = at;
            const std::optional<char32_t> c = NextCodePoint(line_, at);
            // Blanks are skipped before the length is measured: "X^2 + 1" counts as five
            // characters.
            if (c && (*c == U' ' || *c == U'\t')) continue;
            // Only the printable ASCII characters from '!' to '~' remain after this test, so the
            // cast to char loses nothing and typed.size() is a count of characters.
            if (!c || *c < 33 || *c > 126) {
                Fail(here,
                     "la fórmula té un caràcter que el formulari no escriu (només lletres, xifres i signes sense "
                     "accent)");
            }
            typed += static_cast<char>(std::toupper(static_cast<int>(*c)));
        }
        if (typed.empty()) Fail(from, "falta la fórmula");
        if (typed.size() > kFunctionFieldWidth) {
            Fail(from, "la fórmula té " + std::to_string(typed.size()) + " caràcters; el camp de la funció n'admet " +
                           std::to_string(kFunctionFieldWidth));
        }
        // The compiler is handed a copy, so `typed` stays as written for the message and for the
        // exercise. A status of 0 means that the formula compiled.
        std::string scratch = typed;
        float status = 0;
        CompileExpression(v_.expr, scratch, status);
        if (status != 0) {
            const int code = static_cast<int>(status);
            Fail(from, "fórmula incorrecta '" + typed + "': estat de sintaxi " + std::to_string(code) + ", " +
                           SyntaxStatusText(code) + " (el programa diria HI HA UN ERROR DE SINTAXIS)");
        }
        // Stored only after all the checks, so a filled slot holds a formula that compiled.
        current_->functions[slot] = typed;
    }

    // The numbers go through the form's own check, typed in the order the
    // runs type them, so an axis the form would change is refused here.
    void AxisLine(bool x_axis, size_t from, size_t to) {
        // Takes the two ends and perhaps the unit, tries the ends on the scratch program's form,
        // and then compares the form's numbers with those written. Only an axis that comes through
        // unchanged is stored in the exercise.
        const std::vector<Word> words = Words(line_, from, to);
        const char* what = x_axis ? "esquerra dreta [unitat]" : "inferior superior [unitat]";
        if (words.size() < 2 || words.size() > 3) Fail(from, std::string("s'esperaven dos o tres nombres: ") + what);
        // Index 0 stands for X and 1 for Y. The exercise has default axes from the start, so its
        // numbers can't show whether a line was already given; these flags do.
        if (axes_set_[x_axis ? 0 : 1])
            Fail(from, std::string("l'eix ") + (x_axis ? "X" : "Y") + " ja està escrit en aquest exercici");
        axes_set_[x_axis ? 0 : 1] = true;
        for (const Word& w : words) {
            if (!PlainNumber(w.text))
                Fail(w.at,
                     "s'esperava un nombre (xifres, un signe - i un punt decimal), no '" + std::string(w.text) + "'");
            if (w.text.size() > kAxisFieldWidth) {
                Fail(w.at, "'" + std::string(w.text) + "' no cap al camp de l'eix, de " +
                               std::to_string(kAxisFieldWidth) + " caràcters");
            }
        }
        ProgramState& s = v_.state;
        // The axes of this exercise so far, from the form's defaults.
        s.XLeft = current_->XLeft, s.XRight = current_->XRight, s.XUnit = current_->XUnit;
        // v_.state is shared by all the exercises of the file. Without these assignments the axes
        // of the exercise before would still be in the form.
        s.YLower = current_->YLower, s.YUpper = current_->YUpper, s.YUnit = current_->YUnit;
        // The lower end goes to field 1 for X and 4 for Y, the upper end to the field after it.
        const int first_field = x_axis ? 1 : 4;
        // One end is typed per pass. FormatAxisFields writes the fields anew from the state, so
        // the second pass starts from what the check made of the first end, and only the field
        // being typed differs.
        for (int k = 0; k < 2; ++k) {
            FormatAxisFields(s);
            s.FieldText[static_cast<size_t>(first_field + k)] = std::string(words[static_cast<size_t>(k)].text);
            ValidateAxisFields(v_);
        }
        const float low = std::strtof(std::string(words[0].text).c_str(), nullptr);
        const float high = std::strtof(std::string(words[1].text).c_str(), nullptr);
        const float got_low = x_axis ? s.XLeft : s.YLower;
        const float got_high = x_axis ? s.XRight : s.YUpper;
        const float unit = x_axis ? s.XUnit : s.YUnit;
        const char* axis = x_axis ? "X" : "Y";
        // An exact comparison is meant here: any difference shows that the form put another number
        // in place of the one written.
        if (got_low != low) {
            Fail(words[0].at, std::string("el formulari no accepta ") + Shown(low) + " a l'eix " + axis + ": " +
                                  (x_axis ? "l'esquerra" : "l'inferior") +
                                  " ha de ser entre -30000 i 0, i els dos extrems no poden ser 0");
        }
        if (got_high != high) {
            Fail(words[1].at, std::string("el formulari no accepta ") + Shown(high) + " a l'eix " + axis + ": " +
                                  (x_axis ? "la dreta" : "la superior") +
                                  " ha de ser entre 0 i 30000, i els dos extrems no poden ser 0");
        }
        // The unit is never typed into a field. It is only compared with the one in the state once
        // both ends are in, so a third number can confirm the unit but not choose it.
        if (words.size() == 3 && std::strtof(std::string(words[2].text).c_str(), nullptr) != unit) {
            Fail(words[2].at, std::string("amb aquests extrems la unitat de l'eix ") + axis + " és " + Shown(unit) +
                                  " (l'eix fa " + (x_axis ? "15" : "8") + " unitats); escriviu " + Shown(unit) +
                                  " o no l'escriviu");
        }
        // The ends are kept both as text, just as written, and as the form's numbers. CheckValues
        // uses the numbers.
        if (x_axis) {
            current_->x_left = std::string(words[0].text), current_->x_right = std::string(words[1].text);
            current_->XLeft = s.XLeft, current_->XRight = s.XRight, current_->XUnit = s.XUnit;
        } else {
            current_->y_lower = std::string(words[0].text), current_->y_upper = std::string(words[1].text);
            current_->YLower = s.YLower, current_->YUpper = s.YUpper, current_->YUnit = s.YUnit;
        }
    }

    void StudiesLine(size_t from, size_t to) {
        size_t start = from;
        // With "<=" a comma at the very end leaves one more, empty item, which is reported instead
        // of ignored; so is an empty list. After the last item `start` is `to` + 1 and the loop
        // ends.
        while (start <= to) {
            size_t comma = line_.find(',', start);
            // The search runs over the whole line, so a comma inside a trailing comment may turn
            // up; the item then ends at `to`.
            if (comma == std::string_view::npos || comma > to) comma = to;
            const std::vector<Word> words = Words(line_, start, comma);
            if (words.empty()) Fail(start, "s'esperava un estudi (per exemple 'arrels' o 'integral -1 1')");
            // The name runs up to the first word that looks like a number: in "integral -1 1" it
            // is one word and two values are left, while "punts de tall" is a name of three words
            // and no values.
            size_t name_words = 0;
            while (name_words < words.size() && !LooksLikeNumber(words[name_words].text)) ++name_words;
            if (name_words == 0)
                Fail(words[0].at, "s'esperava el nom d'un estudi abans de '" + std::string(words[0].text) + "'");
            // The name is cut out of the line as one piece, with the blanks between its words as
            // they were typed; FoldCase evens them out in the search.
            const size_t name_end = words[name_words - 1].at + words[name_words - 1].text.size();
            const std::string_view name = line_.substr(words[0].at, name_end - words[0].at);
            const StudyKeyword* study = FindStudyKeyword(name);
            if (study == nullptr) {
                // Unlike the list in Line, this one holds study names only, since no other key can
                // stand in a list of studies.
                std::vector<std::string_view> names;
                for (const StudyKeyword& k : StudyKeywords()) names.push_back(k.word);
                const std::string guess = Closest(name, names);
                Fail(words[0].at, "estudi desconegut '" + std::string(name) + "'" +
                                      (guess.empty() ? std::string("") : "; vol dir '" + guess + "'?"));
            }
            Study(*study, words[0].at, std::vector<Word>(words.begin() + static_cast<long>(name_words), words.end()));
            start = comma + 1;
        }
    }

    // Both ways of writing a study end here, in a list or on its own line, so the same checks
    // apply to both. `at` is where the name starts in the line.
    void Study(const StudyKeyword& study, size_t at, const std::vector<Word>& values) {
        if (values.size() != study.values.size()) {
            std::string expected;
            for (std::string_view v : study.values) expected += " " + std::string(v);
            // With the wrong number of values the error points at the first of them, or at the
            // study's name if there are none.
            Fail(values.empty() ? at : values[0].at,
                 "'" + std::string(study.word) + "' " +
                     (study.values.empty() ? std::string("no porta cap valor")
                                           : "porta " + std::to_string(study.values.size()) + " valor" +
                                                 (study.values.size() > 1 ? "s" : "") + ":" + expected));
        }
        WorksheetStudy s;
        s.key = study.key;
        s.two_functions = study.two_functions;
        s.name = std::string(study.label);
        s.keyword = std::string(study.word);
        s.line = line_no_;
        // The position is stored because the checks against functions and axes run in
        // FinishExercise, when line_ may already be a later line.
        s.column = ColumnOf(line_, at);
        for (const Word& w : values) {
            if (!PlainNumber(w.text)) Fail(w.at, "s'esperava un nombre, no '" + std::string(w.text) + "'");
            if (w.text.size() > kValueFieldWidth) {
                Fail(w.at, "'" + std::string(w.text) + "' no cap al camp del valor, de " +
                               std::to_string(kValueFieldWidth) + " caràcters");
            }
            // The prompts take a zero only written as "0".
            if (std::strtof(std::string(w.text).c_str(), nullptr) == 0 && w.text != "0") {
                Fail(w.at, "el programa només accepta el zero escrit '0', no '" + std::string(w.text) + "'");
            }
            // The value stays as text, and CheckValues converts it again. Its column is added in
            // the same step, so both lists share one index.
            s.values.emplace_back(w.text);
            value_columns_.push_back(ColumnOf(line_, w.at));
        }
        current_->studies.push_back(s);
        // Pushed together with the study: FinishExercise finds the columns of study i at index i,
        // so neither push may be skipped.
        study_value_columns_.push_back(value_columns_);
        value_columns_.clear();
    }

    // What needs the whole exercise: the functions against the studies,
    // the values against the axes.
    void FinishExercise() {
        // Runs when the exercise is complete, because its lines may come in any order: a study can
        // stand above the functions or the axis lines it depends on.
        WorksheetExercise& e = *current_;
        const int count = e.FunctionCount();
        if (count == 0) throw WorksheetError(e.line, 1, "l'exercici '" + e.title + "' no té cap funció (F = ...)");
        for (size_t i = 0; i < e.studies.size(); ++i) {
            const WorksheetStudy& s = e.studies[i];
            // The count has to match exactly. With three functions both tests refuse whatever
            // study there is, while an exercise without studies never gets here and may have up to
            // five.
            if (s.two_functions && count != 2) {
                throw WorksheetError(s.line, s.column,
                                     "l'estudi '" + s.name + "' necessita dues funcions (F i G), i l'exercici en té " +
                                         std::to_string(count));
            }
            if (!s.two_functions && count != 1) {
                throw WorksheetError(s.line, s.column,
                                     "l'estudi '" + s.name + "' és d'una sola funció, i l'exercici en té " +
                                         std::to_string(count) + " (amb dues: talls, àrea)");
            }
            CheckValues(e, s, study_value_columns_[i]);
        }
        current_ = nullptr;
        // Emptied so that the columns of the next exercise start at index 0 again, in step with
        // its own studies.
        study_value_columns_.clear();
    }

    static void CheckValues(const WorksheetExercise& e, const WorksheetStudy& s, const std::vector<int>& columns) {
        std::vector<float> v;
        for (const std::string& text : s.values) v.push_back(std::strtof(text.c_str(), nullptr));
        // Only the study with key '2' is measured against the Y axis; the others use X.
        const bool y_value = s.key == '2';
        const float low = y_value ? e.YLower : e.XLeft;
        const float high = y_value ? e.YUpper : e.XRight;
        for (size_t k = 0; k < v.size(); ++k) {
            // Both ends belong to the axis: with X = -3 3 the value 3 passes and 3.5 is refused.
            if (v[k] < low || v[k] > high) {
                throw WorksheetError(s.line, columns[k],
                                     "el valor " + s.values[k] + " és fora de l'eix " + (y_value ? "Y" : "X") +
                                         " (de " + Shown(low) + " a " + Shown(high) + ")");
            }
        }
        // Equal limits pass, so "integral 1 1" is accepted; "integral 2 1" is refused, with the
        // error at the second number.
        if (v.size() == 2 && v[1] < v[0]) {
            throw WorksheetError(s.line, columns[1],
                                 "el límit superior " + s.values[1] + " és menor que l'inferior " + s.values[0]);
        }
    }

    std::string_view text_;
    HeadlessFrontend frontend_;
    Platform io_;
    Velunis v_;  // a scratch program for the form's own checks
    Worksheet sheet_;
    // Points into sheet_.exercises, so it is valid only until that vector grows; null before the
    // first exercise and after FinishExercise.
    WorksheetExercise* current_ = nullptr;
    std::array<bool, 2> axes_set_{};
    // The whole line, comment included, because the offsets given to Fail count from its first
    // byte.
    std::string_view line_;
    int line_no_ = 0;
    // Collects the columns of one study's values and is emptied as soon as they are stored in the
    // list below.
    std::vector<int> value_columns_;
    std::vector<std::vector<int>> study_value_columns_;
};

}  // namespace

// Counts the filled slots wherever they are; a gap between two functions doesn't matter.
int WorksheetExercise::FunctionCount() const {
    int n = 0;
    for (const std::string& f : functions) n += f.empty() ? 0 : 1;
    return n;
}

Worksheet ParseWorksheet(std::string_view text) { return Parser(text).Parse(); }

std::string WorksheetErrorText(const WorksheetError& e) {
    return "línia " + std::to_string(e.line) + ", columna " + std::to_string(e.column) + ": " + e.what();
}

}  // namespace velunis
