// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/screen_modes.h"

namespace velunis {

// What the velunis command line asks for.
struct RunOptions {
    std::string tail;  // the program's command tail, words joined with blanks
    bool headless = false;
    std::string keys_path;
    AdapterKind adapter = AdapterKind::Vga;
    bool low_memory = false;
    std::string printer_path;
    std::string pdf_path;
    std::string screen_text_path;
    std::string screenshot_path;
    std::string state_path;
    std::string worksheet_path;  // a worksheet: its answer key goes to pdf_path, its student sheet to student_pdf_path
    std::string student_pdf_path;
    int pace_ms = -1;               // -1: the window's default pace
    std::string renderer = "auto";  // the window's picture: auto, gpu or software
    bool speak = false;             // the screen's new lines said through speech-dispatcher
    bool window = false;            // the run shows a window (set by main, not an option)
    bool run_shell = true;          // F10 starts the user's interpreter (tests driving random keys turn it off)
    bool help = false;
    bool version = false;
};

struct CommandLineError : std::runtime_error {
    CommandLineError(int argument_no, const std::string& what) : std::runtime_error(what), argument(argument_no) {}
    int argument;  // 1-based position of the offending word
};

RunOptions ParseCommandLine(const std::vector<std::string>& args);
// The --help text, in Catalan or (for an English locale) in English.
const char* UsageText(bool english);
bool EnglishLocale();

}  // namespace velunis
