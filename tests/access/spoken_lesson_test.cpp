// SPDX-License-Identifier: GPL-2.0-or-later
// The announcements of a whole lesson, through the front-end's speech seam.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen_reading.h"
#include "support/headless_run.h"

namespace velunis::testing {
namespace {

class RecordingSpeech : public SpeechSink {
public:
    void Say(std::string_view utf8) override { said.emplace_back(utf8); }
    void Hush() override { said.emplace_back("<hush>"); }
    std::vector<std::string> said;
};

std::vector<std::string> SpokenLesson(const std::string& keys) {
    RecordingSpeech speech;
    auto frontend = std::make_unique<HeadlessFrontend>(ParseKeyScript(keys));
    frontend->SpeakThrough(&speech);
    const HeadlessRun run = RunScriptOn(std::move(frontend));
    EXPECT_EQ(run.error, "");
    return speech.said;
}

// Where each of `expected` is said, in this order, or -1 from the first missing.
std::vector<long> PlacesInOrder(const std::vector<std::string>& said, const std::vector<std::string>& expected) {
    std::vector<long> places;
    auto from = said.begin();
    for (const std::string& line : expected) {
        from = std::find(from, said.end(), line);
        places.push_back(from == said.end() ? -1 : from - said.begin());
        if (from != said.end()) ++from;
    }
    return places;
}

TEST(SpokenLesson, RootsOfAParabolaAreSaidOnceEachInTheOrderFound) {
    const std::vector<std::string> said = SpokenLesson("AX^2-2{Enter}O3CC");
    const std::vector<std::string> lesson = {
        "Velunis: programari lliure per a l'aula de matemàtiques",  // title screen
        "<hush>",                                                   // the main form, a new screen
        "-7.5 esquerra ≤ 0 : -7.5",                                 // an axis field, label and value
        "F(x) =",
        "Continuar Ajuda Inicialitzar caLculadora Sortir Dibuixar",
        "F(x) = X^2-2",                             // the typed formula
        "Menú anterior, Imprimir, altres Opcions",  // the graph's menu line
        "<hush>",                                   // the options box
        "3 arrels",
        "Prem el nombre de l' opció a escollir",
        "Arrels",
        "x=-1.4142 |Continua Menú",
        "x= 1.4142 |Continua Menú",
        "⌂x= ± .025 ⌂y= ± .001 :Menú Imprimir",  // the error line after the scan
    };
    const std::vector<long> places = PlacesInOrder(said, lesson);
    for (size_t i = 0; i < lesson.size(); ++i) EXPECT_GE(places[i], 0) << "not said in order: " << lesson[i];
    for (const char* result : {"x=-1.4142 |Continua Menú", "x= 1.4142 |Continua Menú", "Arrels"}) {
        EXPECT_EQ(std::count(said.begin(), said.end(), result), 1) << result;
    }
    // A key that changes nothing on the screen says nothing more.
    const std::vector<std::string> with_ignored_keys = SpokenLesson("AX^2-2{Enter}QQQ");
    const std::vector<std::string> without = SpokenLesson("AX^2-2{Enter}");
    EXPECT_EQ(with_ignored_keys, without);
}

TEST(SpokenLesson, HelpPageIsSaidWholeAndErrorsAsTheyAppear) {
    const std::vector<std::string> said = SpokenLesson("A{F1}SX^^2{Enter}");
    const std::vector<long> places =
        PlacesInOrder(said, {
                                "<hush>",
                                "VELUNIS: és un programa que representa funcions.",
                                "La variable independent l'entrarem com a X.",
                                "2x² s'escriuria 2*X^2 i 5( x - 2 sin x ) s'escriuria 5*(x-2*sin(x))",
                                "<hush>",  // the form again
                                "F(x) = X^^2",
                                "<hush>",  // the warning box
                                "HI HA UN ERROR DE SINTAXIS",
                            });
    for (long place : places) EXPECT_GE(place, 0);
}

}  // namespace
}  // namespace velunis::testing
