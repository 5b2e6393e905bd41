// SPDX-License-Identifier: GPL-2.0-or-later
// Worksheets: the refusals of the file, the shipped examples' answer keys
// against the truths, and the two PDFs of the command line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "app/worksheet/worksheet_documents.h"
#include "app/worksheet/worksheet_parser.h"
#include "output/pdf_reading.h"
#include "support/case_names.h"

namespace velunis {
namespace {

using testing::HaveTool;
using testing::Quoted;
using testing::ReadWholeFile;

// Ends in a slash, so MakeExample can append a bare file name to it.
const std::string kExamples = std::string(VELUNIS_SOURCE_DIR) + "/data/";

// One worksheet text and where and how the parser must refuse it. Lines and columns count from 1:
// in "estudis: arrel" the key, the colon and the blank take nine characters, so the bad word
// stands at column 10. When something is missing, the place can be one past the end, as column 10
// for the nine characters of "exercici:".
struct Refusal {
    const char* text;
    int line;
    int column;
    // Only a part of the message, looked up with find, so the rest of the wording can change
    // without touching the table.
    const char* says;
};

// Each mistake a teacher can make, with where it is reported and what the
// message says.
const Refusal kRefusals[] = {
    {"exercici: A\nF = X^2\nestudis: arrel", 3, 10, "estudi desconegut 'arrel'; vol dir 'arrels'?"},
    {"exercici: A\nF = X^2\nestudis: arrels, maxims", 3, 18, "vol dir 'màxims'?"},
    {"exercici: A\nF = X^2\nestudi: arrels", 3, 1, "clau desconeguda 'estudi'; vol dir 'estudis'?"},
    {"exercici: A\nF = (X+1", 2, 4, "estat de sintaxi 4, un '(' sense tancar"},
    {"exercici: A\nF = X+)", 2, 4, "estat de sintaxi 7, un caràcter o un punt decimal mal posat"},
    {"exercici: A\nF = FOO(X)", 2, 4, "estat de sintaxi 3"},
    {"exercici: A\nF = X²", 2, 6, "caràcter que el formulari no escriu"},
    {"exercici: A\nF = X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X+X", 2, 4, "el camp de la funció n'admet 50"},
    {"exercici: A\nF = X\nX = 5 7", 3, 5, "el formulari no accepta 5 a l'eix X"},
    {"exercici: A\nF = X\nY = -4 -1", 3, 8, "el formulari no accepta -1 a l'eix Y"},
    {"exercici: A\nF = X\nX = -3 3 1", 3, 10, "la unitat de l'eix X és 0.4"},
    {"exercici: A\nF = X\nX = -3 3 abc", 3, 10, "s'esperava un nombre"},
    {"exercici: A\nF = X\nX = -12345678 3", 3, 5, "no cap al camp de l'eix"},
    {"exercici: A\nF = X\nX = 3", 3, 4, "s'esperaven dos o tres nombres"},
    {"exercici: A\nF = X\nestudis: talls", 3, 10,
     "'punts de tall' necessita dues funcions (F i G), i l'exercici en té 1"},
    {"exercici: A\nF = X\nàrea: -1 1", 3, 1, "necessita dues funcions"},
    {"exercici: A\nF = X\nG = X^2\nestudis: arrels", 4, 10, "és d'una sola funció, i l'exercici en té 2"},
    {"exercici: A\nF = X\nestudis: integral 1", 3, 19, "porta 2 valors: a b"},
    {"exercici: A\nF = X\nestudis: arrels 1", 3, 17, "no porta cap valor"},
    {"exercici: A\nF = X\nimatge: 9", 3, 9, "el valor 9 és fora de l'eix X (de -7.5 a 7.5)"},
    {"exercici: A\nF = X\nestudis: integral 2 1", 3, 21, "menor que l'inferior"},
    {"exercici: A\nF = X\nestudis: antiimatge 0.0", 3, 21, "zero escrit '0'"},
    {"exercici: A\nF = X\nestudis: antiimatge 5", 3, 21, "fora de l'eix Y (de -4 a 4)"},
    {"exercici: A", 1, 1, "no té cap funció"},
    {"F = X", 1, 1, "ha d'anar dins d'un exercici"},
    {"títol: T\n", 1, 1, "la fitxa no té cap exercici"},
    {"perfil: VGB\nexercici: A\nF = X", 1, 9, "perfil desconegut 'VGB'; vol dir 'VGA'?"},
    {"exercici: A\nF = X\nperfil: VGA", 3, 1, "van abans del primer exercici"},
    {"exercici: A\nF = X\nF = X^2", 3, 4, "la funció F ja està escrita"},
    {"exercici:\nF = X", 1, 10, "falta el títol"},
    {"exercici: A\nF X^2", 2, 1, "s'esperava 'clau: valor'"},
};

TEST(Worksheet, EveryRefusalSaysWhereAndWhat) {
    for (size_t i = 0; i < std::size(kRefusals); ++i) {
        const Refusal& r = kRefusals[i];
        SCOPED_TRACE(CaseName(r.text, i));
        // ParseWorksheet reports a mistake by throwing. ADD_FAILURE does not leave the test, so an
        // accepted text is recorded and the remaining rows are still tried.
        try {
            ParseWorksheet(r.text);
            ADD_FAILURE() << "accepted";
        } catch (const WorksheetError& e) {
            EXPECT_EQ(e.line, r.line) << e.what();
            EXPECT_EQ(e.column, r.column) << e.what();
            EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
            // rfind with position 0 finds the prefix only at the very start of the text. The
            // prefix stops before the column's number, which e.column has already settled.
            EXPECT_EQ(WorksheetErrorText(e).rfind("línia " + std::to_string(r.line) + ", columna ", 0), 0u);
        }
    }
}

TEST(Worksheet, ReadsWhatTheFormAndThePromptsTake) {
    // The sheet mixes the spellings the parser has to take: a byte order mark, a key in capitals,
    // both ':' and '=' after a key, blank lines, a comment after '#', small letters and runs of
    // blanks.
    const Worksheet sheet = ParseWorksheet(
        "\xEF\xBB\xBFtítol: Fitxa\nPERFIL: cga2\n\nexercici: Un\n f = x^2 - 1   # blanks are never typed\n"
        "X = -3 3 0.4\nY: -2 6\nestudis: Arrels, punts d'inflexió, integral  -1   1\nderivada: 0\n"
        "exercici: Dos\nF = X\nG = -X\nestudis: talls, àrea 0 2\n");
    EXPECT_EQ(sheet.title, "Fitxa");
    // The profile "cga2" is kept as the command line tail it stands for, here just "2".
    EXPECT_EQ(sheet.tail, "2");
    ASSERT_EQ(sheet.exercises.size(), 2u);
    const WorksheetExercise& one = sheet.exercises[0];
    // The function is stored as the form would hold it: " x^2 - 1   # ..." loses its blanks and
    // its comment and is put in capitals.
    EXPECT_EQ(one.functions[0], "X^2-1");
    EXPECT_FLOAT_EQ(one.XUnit, 0.4f);
    // The Y line gives only its two ends, so this unit is worked out by the parser, while the X
    // line spells out its 0.4.
    EXPECT_FLOAT_EQ(one.YUnit, 1.0f);
    // Three studies come from the "estudis" line, and the "derivada" line adds the fourth after
    // them, so the order in the file is the order in the vector.
    ASSERT_EQ(one.studies.size(), 4u);
    EXPECT_EQ(one.studies[0].key, '3');
    EXPECT_EQ(one.studies[1].key, '7');
    EXPECT_EQ(one.studies[2].key, '9');
    // The values stay text, split at the blanks however many there are.
    EXPECT_EQ(one.studies[2].values, (std::vector<std::string>{"-1", "1"}));
    EXPECT_EQ(one.studies[3].key, '8');
    EXPECT_EQ(sheet.exercises[1].studies[0].key, 'T');
    EXPECT_TRUE(sheet.exercises[1].studies[1].two_functions);
}

// The numbers after "x = " (and "y = ") of the lines that follow `heading`,
// up to its error line, and that line's δx.
struct ListedNumbers {
    std::vector<double> x;
    std::vector<double> y;
    // -1 means that no error line was read. As a bound in ExpectNear it also fails every
    // comparison, since no distance is below zero.
    double dx = -1;
    double dy = -1;
};

// Takes a regex group, which converts to a string. The patterns below let through only what strtod
// reads whole, a number without its leading zero included: "-.5" gives -0.5.
double Read(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

ListedNumbers ListAfter(const std::string& text, const std::string& heading) {
    ListedNumbers out;
    size_t at = text.find(heading);
    // A heading that is not in the text gives empty lists, which ExpectNear then refuses by their
    // size.
    if (at == std::string::npos) return out;
    // The first "Error:" after the heading closes the list, so the numbers of the studies printed
    // further on stay out of it.
    const size_t end = text.find("Error:", at);
    const std::string list = text.substr(at, end - at);
    // The blanks after '=' may be any number, as the program pads its figures, and the group holds
    // the sign and the digits only.
    const std::regex x_re(R"(x = *(-?[0-9]*\.?[0-9]+))");
    const std::regex y_re(R"(y = *(-?[0-9]*\.?[0-9]+))");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), x_re); it != std::sregex_iterator(); ++it)
        out.x.push_back(Read((*it)[1]));
    for (auto it = std::sregex_iterator(list.begin(), list.end(), y_re); it != std::sregex_iterator(); ++it)
        out.y.push_back(Read((*it)[1]));
    std::smatch m;
    // The error line is kept in a named string because the groups in m point into it.
    const std::string error = text.substr(end, text.find('\n', end) - end);
    // Both errors must stand on the line in this order. Otherwise dx and dy keep their -1.
    if (std::regex_search(error, m, std::regex(R"(δx = ± *(-?[0-9]*\.?[0-9]+) +δy = ± *(-?[0-9]*\.?[0-9]+))"))) {
        out.dx = Read(m[1]);
        out.dy = Read(m[2]);
    }
    return out;
}

// The text page by page, to tell which sheet a word is on, and joined, for searches that do not
// care about the page.
struct KeyText {
    std::vector<std::string> pages;
    std::string all;
};

// The two PDFs of a shipped example, made by the program, and the key's text.
std::optional<KeyText> MakeExample(const std::string& name, const std::filesystem::path& dir,
                                   const std::string& extra_env = "") {
    if (!HaveTool("pdftotext")) return std::nullopt;
    std::filesystem::create_directories(dir);
    const std::string key = (dir / "key.pdf").string();
    const std::string sheet = (dir / "sheet.pdf").string();
    // extra_env stands before the program's name as a shell assignment, such as NAME=value, so it
    // holds for this one command and leaves the test's own environment alone.
    const std::string command = extra_env + " " + Quoted(VELUNIS_BINARY) + " --worksheet " + Quoted(kExamples + name) +
                                " --pdf " + Quoted(key) + " --student-pdf " + Quoted(sheet);
    if (std::system(command.c_str()) != 0) return std::nullopt;
    KeyText t;
    // The number of pages is not known beforehand: pages are asked for one at a time until
    // pdftotext fails or a page comes out without text.
    for (int page = 1;; ++page) {
        const std::string out = (dir / ("page" + std::to_string(page) + ".txt")).string();
        const std::string p = std::to_string(page);
        if (std::system(
                ("pdftotext -layout -q -f " + p + " -l " + p + " " + Quoted(key) + " " + Quoted(out) + " 2>/dev/null")
                    .c_str()) != 0)
            break;
        const std::string text = ReadWholeFile(out);
        // pdftotext closes a page with a form feed, so a page without words is not an empty string
        // and \f has to count as blank.
        if (text.find_first_not_of(" \n\f") == std::string::npos) break;
        t.pages.push_back(text);
        t.all += text;
        // A stop for a document that goes on and on: page 21 is the last one read.
        if (page > 20) break;
    }
    return t;
}

// Builds the path only, and gives the same one for the same name, so a test can call it again to
// find the files it made.
std::filesystem::path Scratch(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("velunis-worksheet-" + name);
}

// Counts pages from 1 and gives the first that holds the word, or 0 when none does.
int PageOf(const KeyText& t, const std::string& word) {
    for (size_t i = 0; i < t.pages.size(); ++i) {
        if (t.pages[i].find(word) != std::string::npos) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Within the printed bound, and the bound no wider than the plot step.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& truths, double bound) {
    // The sizes come first because the loop indexes both lists by the truths, and so a root too
    // many or too few fails as well. Values are compared in pairs, so the truths must be written
    // in the order the key lists them.
    ASSERT_EQ(got.size(), truths.size());
    for (size_t i = 0; i < truths.size(); ++i)
        EXPECT_LE(std::abs(got[i] - truths[i]), bound) << got[i] << " against " << truths[i];
}

TEST(Worksheet, FunctionsExampleKeyHoldsTheTruths) {
    const auto t = MakeExample("fitxa-funcions.txt", Scratch("functions"));
    if (!t) GTEST_SKIP() << "pdftotext is not installed";
    const ListedNumbers roots = ListAfter(t->all, "Arrels:\n");
    ASSERT_GT(roots.dx, 0);
    EXPECT_LE(roots.dx, 0.01);  // the plot step of X from -3 to 3
    // The truths are those of X^3-3*X: zero at 0 and at ±√3, -1+3 = 2 at the maximum in -1, and
    // 1-3 = -2 at the minimum in 1.
    ExpectNear(roots.x, {-std::sqrt(3.0), 0, std::sqrt(3.0)}, roots.dx);
    const ListedNumbers maxima = ListAfter(t->all, "Màxims:\n");
    ExpectNear(maxima.x, {-1}, maxima.dx);
    ExpectNear(maxima.y, {2}, maxima.dy);
    const ListedNumbers minima = ListAfter(t->all, "Mínims:\n");
    ExpectNear(minima.x, {1}, minima.dx);
    ExpectNear(minima.y, {-2}, minima.dy);
    // The integral of an odd function over [-1, 1], shown to four decimals.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(t->all, m, std::regex(R"(Integral definida = *(-?[0-9]*\.?[0-9]+))")));
    // The exact integral is 0, and the bound is half a unit of the fourth decimal.
    EXPECT_LE(std::abs(Read(m[1])), 0.00005);
    ASSERT_TRUE(std::regex_search(t->all, m, std::regex(R"(y'= *(-?[0-9]*\.?[0-9]+))")));
    EXPECT_NEAR(Read(m[1]), 9, 0.05);  // 3x^2-3 at 2

    // X^2-2 = SIN(X): the roots of the difference by bisection.
    auto root = [](double a, double b) {
        auto d = [](double x) { return x * x - 2 - std::sin(x); };
        for (int i = 0; i < 100; ++i) {
            const double c = (a + b) / 2;
            (d(a) * d(c) <= 0 ? b : a) = c;
        }
        return a;
    };
    const ListedNumbers cuts = ListAfter(t->all, "Punts de tall:\n");
    ASSERT_GT(cuts.dx, 0);
    ExpectNear(cuts.x, {root(-2, 0), root(0, 2)}, cuts.dx);
    // Both curves have the same height at a cut, so SIN(X) alone gives the y.
    ExpectNear(cuts.y, {std::sin(root(-2, 0)), std::sin(root(0, 2))}, cuts.dy);

    // An exercise stays on one sheet.
    EXPECT_EQ(PageOf(*t, "Exercici 1."), PageOf(*t, "Derivada en x = 2"));
    EXPECT_EQ(PageOf(*t, "Exercici 2."), PageOf(*t, "Area="));
}

TEST(Worksheet, DerivativesExampleKeyHoldsTheTruths) {
    const auto t = MakeExample("fitxa-derivades.txt", Scratch("derivatives"));
    if (!t) GTEST_SKIP() << "pdftotext is not installed";
    // Unlike the other headings this one has no newline, so text may follow the colon on its line.
    const ListedNumbers anti = ListAfter(t->all, "Antiimatges de:");
    ExpectNear(anti.x, {0.5}, anti.dx);
    EXPECT_NE(t->all.find("lim = ±∞"), std::string::npos);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(t->all, m, std::regex(R"(Integral de línia = *(-?[0-9]*\.?[0-9]+))")));
    // The integral of √(1+x²/4) from 0 to 2 is √2 + asinh(1), about 2.2956.
    EXPECT_NEAR(Read(m[1]), std::sqrt(2.0) + std::asinh(1.0), 0.001);  // the arc of X^2/4 from 0 to 2
    for (int n = 1; n <= 3; ++n) {
        const std::string heading = "Exercici " + std::to_string(n) + ".";
        // Asserted before the pages are compared below, since PageOf gives 0 for a heading it does
        // not find.
        ASSERT_NE(PageOf(*t, heading), 0) << heading;
    }
    EXPECT_EQ(PageOf(*t, "Exercici 2."), PageOf(*t, "Integral de línia ="));
}

TEST(Worksheet, SameFileAndDateGiveTheSameBytes) {
    // With the tool known to be there, an empty result from MakeExample can only mean that the
    // program failed, so the asserts below may treat it as an error.
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    // Two folders, so that the second run does not overwrite the first. The paths given to the
    // program differ too, so equal bytes also show that the PDFs do not hold them.
    ASSERT_TRUE(MakeExample("fitxa-funcions.txt", Scratch("same1"), "SOURCE_DATE_EPOCH=1700000000"));
    ASSERT_TRUE(MakeExample("fitxa-funcions.txt", Scratch("same2"), "SOURCE_DATE_EPOCH=1700000000"));
    for (const char* file : {"key.pdf", "sheet.pdf"}) {
        const std::string a = ReadWholeFile((Scratch("same1") / file).string());
        // Two empty strings would be equal as well and prove nothing.
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, ReadWholeFile((Scratch("same2") / file).string())) << file;
    }
    const std::string key = ReadWholeFile((Scratch("same1") / "key.pdf").string());
    // The fixed moment is 22:13:20 in UTC, so a date written two hours further east would already
    // show the next day.
    EXPECT_NE(key.find("20231114"), std::string::npos);  // the creation date is that moment
}

TEST(Worksheet, BadFileExitsTwoAndWritesNothing) {
    const std::filesystem::path dir = Scratch("bad");
    // The folder has the same name in every run, and a PDF left in it would fail the checks at the
    // end.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "fitxa.txt").string();
    {
        // The braces close the stream, so the text is on disk before the program reads it.
        std::ofstream out(file);
        out << "exercici: A\nF = X^2\nestudis: arrel\n";
    }
    const std::string err = (dir / "err.txt").string();
    const std::string command = Quoted(VELUNIS_BINARY) + " --worksheet " + Quoted(file) + " --pdf " +
                                Quoted((dir / "k.pdf").string()) + " --student-pdf " +
                                Quoted((dir / "s.pdf").string()) + " 2>" + Quoted(err);
    const int status = std::system(command.c_str());
    // system returns a wait status, whose exit code can be read only if the process ended by
    // itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(ReadWholeFile(err).find("fitxa.txt, línia 3, columna 10: estudi desconegut 'arrel'; vol dir 'arrels'?"),
              std::string::npos)
        << ReadWholeFile(err);
    // Both PDFs were asked for, so neither may be begun before the worksheet has been accepted.
    EXPECT_FALSE(std::filesystem::exists(dir / "k.pdf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "s.pdf"));
}

}  // namespace
}  // namespace velunis
