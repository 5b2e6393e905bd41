// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/desktop/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "app/edit_distance.h"

namespace velunis {

namespace {

// The match is exact and in lower case. The argument is the position of the value word, not of
// --adapter, so that the error points at the word to correct.
AdapterKind AdapterOf(const std::string& name, int argument) {
    if (name == "vga") return AdapterKind::Vga;
    if (name == "ega") return AdapterKind::Ega;
    if (name == "cga") return AdapterKind::Cga;
    if (name == "none") return AdapterKind::None;
    throw CommandLineError(argument, "unknown adapter '" + name + "' (vga, ega, cga or none)");
}

// Used only to suggest a spelling. The parser recognises options through its own chain of
// comparisons, so a new option goes in both places, and the array size grows with it.
constexpr std::array<std::string_view, 17> kOptions{
    "--headless",    "--keys",       "--adapter", "--low-memory", "--printer",    "--pdf",
    "--screen-text", "--screenshot", "--state",   "--pace",       "--renderer",   "--speak",
    "--help",        "--version",    "-h",        "--worksheet",  "--student-pdf"};

// A word that starts with '-' is meant as an option; the tail's letters
// never need one.
CommandLineError UnknownOption(const std::string& word, int argument) {
    // Stays empty when no option is near enough, which selects the other hint below.
    std::string_view closest;
    // Farther than two edits is no obvious typo, nor is a single letter.
    size_t best = word.size() > 2 ? 3 : 0;
    // The comparison is strict, so a limit of 3 admits distances 0 to 2, and a limit of 0, for
    // words of one or two characters, admits none. "--key" is one edit from "--keys" and gets that
    // suggestion; "-E" gets the hint about the tail. On a tie the option listed first stays.
    for (std::string_view option : kOptions) {
        const size_t d = EditDistance(std::string_view(word), option);
        if (d < best) {
            best = d;
            closest = option;
        }
    }
    std::string what = "unknown option " + word;
    if (!closest.empty())
        what += " (did you mean " + std::string(closest) + "?)";
    else
        what += " (the letters of the tail go without '-')";
    // Returned rather than thrown: the throw is at the call in ParseCommandLine.
    return CommandLineError(argument, what);
}

}  // namespace

// Reads the words once from left to right, then makes the checks that depend on the whole line,
// since options may come in any order. Errors carry positions counted from 1. When an option with
// a value is repeated, the last value stays.
RunOptions ParseCommandLine(const std::vector<std::string>& args) {
    RunOptions o;
    int headless_only_at = 0;  // position of the first option a window run cannot use
    std::string headless_only;
    // Only noted here, because --headless may still come later in the line. Position 0 can mean
    // "none yet" since real positions start at 1.
    auto needs_headless = [&](const std::string& option, int argument) {
        if (headless_only_at == 0) {
            headless_only_at = argument;
            headless_only = option;
        }
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fixed before value() moves i on, so argument keeps naming the option and argument + 1
        // its value.
        const int argument = static_cast<int>(i) + 1;
        // Advances the loop's own i, so the value is not read again as an option or as part of the
        // tail. The next word is taken whatever it starts with, which is how "--pace -5" reaches
        // the range check.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw CommandLineError(argument, "option " + a + " needs a value");
            return args[++i];
        };
        // An empty path would silently mean "no file".
        auto path = [&]() -> std::string {
            std::string p = value();
            if (p.empty()) throw CommandLineError(argument + 1, "option " + a + " needs a path, not an empty word");
            return p;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--keys") {
            needs_headless(a, argument);
            o.keys_path = path();
        } else if (a == "--adapter") {
            // The order in which these two arguments are evaluated doesn't matter: value() changes
            // i, not argument.
            o.adapter = AdapterOf(value(), argument + 1);
        } else if (a == "--low-memory") {
            o.low_memory = true;
        } else if (a == "--speak") {
            o.speak = true;
        } else if (a == "--printer") {
            o.printer_path = path();
        } else if (a == "--pdf") {
            o.pdf_path = path();
        } else if (a == "--screen-text") {
            needs_headless(a, argument);
            o.screen_text_path = path();
        } else if (a == "--screenshot") {
            needs_headless(a, argument);
            o.screenshot_path = path();
        } else if (a == "--state") {
            needs_headless(a, argument);
            o.state_path = path();
        } else if (a == "--worksheet") {
            o.worksheet_path = path();
        } else if (a == "--student-pdf") {
            o.student_pdf_path = path();
        } else if (a == "--pace") {
            const std::string v = value();
            int ms = 0;
            // from_chars stops at the first character that isn't part of the number, so the end
            // pointer has to be compared too: "20ms" reads 20, stops at "m" and is refused. An
            // empty word or a number too large for int sets ec.
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), ms);
            if (ec != std::errc() || ptr != v.data() + v.size() || ms < 0) {
                throw CommandLineError(argument + 1, "bad pace '" + v + "' (milliseconds, 0 or more)");
            }
            o.pace_ms = ms;
        } else if (a == "--renderer") {
            o.renderer = value();
            if (o.renderer != "auto" && o.renderer != "gpu" && o.renderer != "software") {
                throw CommandLineError(argument + 1, "unknown renderer '" + o.renderer + "' (auto, gpu or software)");
            }
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // This test comes after all the known options, or it would refuse them. A lone "-" is
            // too short for it and goes to the tail.
            throw UnknownOption(a, argument);
        } else {
            // Words are joined by one space, whatever options stood between them: "N --speak C"
            // gives the tail "N C".
            if (!o.tail.empty()) o.tail += ' ';
            o.tail += a;
        }
    }
    // Checked after the loop so that --worksheet may follow --student-pdf. Asking for help or the
    // version lifts this check and the two below. No single word is at fault, so the error takes
    // the position of the last one.
    if (!o.student_pdf_path.empty() && o.worksheet_path.empty() && !o.help && !o.version) {
        throw CommandLineError(static_cast<int>(args.size()), "--student-pdf is for a worksheet: add --worksheet FILE");
    }
    // Either output is enough for a worksheet; both may be given.
    if (!o.worksheet_path.empty() && o.pdf_path.empty() && o.student_pdf_path.empty() && !o.help && !o.version) {
        throw CommandLineError(static_cast<int>(args.size()),
                               "--worksheet needs --pdf KEY.pdf (the answer key) or --student-pdf SHEET.pdf");
    }
    // Names the first such option in the line: "--state S --keys K" without --headless reports
    // --state at position 1, while "--keys K --headless" passes.
    if (headless_only_at != 0 && !o.headless && !o.help && !o.version) {
        throw CommandLineError(headless_only_at, headless_only + " is for a run without a window: add --headless");
    }
    return o;
}

// The same words as the OPCIONS and OPTIONS sections of the manual pages.
const char* UsageText(bool english) {
    if (english) {
        // Both texts are string literals, valid for the whole run and not to be freed. They list
        // the same options in the same order, so a change to one belongs in the other.
        return "usage: velunis [options] [tail ...]\n"
               "  tail                  the command tail of the program: the letters E, C, 1, 2, M, N, R\n"
               "  --headless            run without a window, on the screen in memory\n"
               "  --keys FILE           key script (with --headless only)\n"
               "  --adapter KIND        vga (default) | ega | cga | none\n"
               "  --low-memory          the graph image buffers cannot be allocated\n"
               "  --printer PATH        printer output (ESC/P bytes) appended to PATH\n"
               "  --pdf PATH            every print job of the run in one PDF at PATH\n"
               "  --screen-text FILE    at the end, the characters of the screen (with --headless only)\n"
               "  --screenshot FILE     at the end, the screen as PNG (with --headless only)\n"
               "  --state FILE          at the end, the program state as JSON (with --headless only)\n"
               "  --pace MS             milliseconds per plotted column in the window\n"
               "  --renderer KIND       the window's picture: auto (default) | gpu | software\n"
               "  --speak               the screen's new lines said through speech-dispatcher\n"
               "  --worksheet FILE      a worksheet: its answer key to --pdf, its student sheet to --student-pdf\n"
               "  --student-pdf PATH    the student sheet of --worksheet as a PDF at PATH\n"
               "  -h, --help            this help\n"
               "  --version             the version\n";
    }
    return "ús: velunis [opcions] [cua ...]\n"
           "  cua                   la cua d'ordres del programa: les lletres E, C, 1, 2, M, N, R\n"
           "  --headless            sense finestra, sobre la pantalla en memòria\n"
           "  --keys FITXER         guió de tecles (només amb --headless)\n"
           "  --adapter TIPUS       vga (per defecte) | ega | cga | none\n"
           "  --low-memory          no es poden reservar les memòries d'imatge de la gràfica\n"
           "  --printer CAMÍ        la sortida d'impressora (bytes ESC/P) s'afegeix a CAMÍ\n"
           "  --pdf CAMÍ            tots els treballs d'impressió de l'execució en un PDF a CAMÍ\n"
           "  --screen-text FITXER  en acabar, els caràcters de la pantalla (només amb --headless)\n"
           "  --screenshot FITXER   en acabar, la pantalla en PNG (només amb --headless)\n"
           "  --state FITXER        en acabar, l'estat del programa en JSON (només amb --headless)\n"
           "  --pace MS             mil·lisegons per columna dibuixada a la finestra\n"
           "  --renderer TIPUS      com es fa la imatge de la finestra: auto (per defecte) | gpu | software\n"
           "  --speak               les línies noves de la pantalla, dites per speech-dispatcher\n"
           "  --worksheet FITXER    una fitxa: el solucionari a --pdf, la fitxa de l'alumne a --student-pdf\n"
           "  --student-pdf CAMÍ    la fitxa de l'alumne de --worksheet en PDF a CAMÍ\n"
           "  -h, --help            aquesta ajuda\n"
           "  --version             la versió\n";
}

bool EnglishLocale() {
    // The first of these that is set names the language of messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to an empty string counts as unset and the search goes on: with LC_ALL
        // empty, LC_MESSAGES unset and LANG=en_GB.UTF-8 the answer is true. With
        // LC_ALL=ca_ES.UTF-8 it is false whatever LANG says.
        const char* value = std::getenv(name);
        // Only the first two characters count, in lower case. A shorter value such as "C" is
        // compared as it is and gives false.
        if (value != nullptr && *value != '\0') return std::string_view(value).substr(0, 2) == "en";
    }
    // With none of the three set, the language counts as not English.
    return false;
}

}  // namespace velunis
