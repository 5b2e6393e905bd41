#include "app/desktop/command_line.h"

#include <charconv>

namespace velunis {

namespace {

AdapterKind AdapterOf(const std::string& name, int argument) {
    if (name == "vga") return AdapterKind::Vga;
    if (name == "ega") return AdapterKind::Ega;
    if (name == "cga") return AdapterKind::Cga;
    if (name == "none") return AdapterKind::None;
    throw CommandLineError(argument, "unknown adapter '" + name + "' (vga, ega, cga or none)");
}

}  // namespace

RunOptions ParseCommandLine(const std::vector<std::string>& args) {
    RunOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const int argument = static_cast<int>(i) + 1;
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
            o.keys_path = path();
        } else if (a == "--adapter") {
            o.adapter = AdapterOf(value(), argument + 1);
        } else if (a == "--low-memory") {
            o.low_memory = true;
        } else if (a == "--printer") {
            o.printer_path = path();
        } else if (a == "--pdf") {
            o.pdf_path = path();
        } else if (a == "--screen-text") {
            o.screen_text_path = path();
        } else if (a == "--screenshot") {
            o.screenshot_path = path();
        } else if (a == "--state") {
            o.state_path = path();
        } else if (a == "--pace") {
            const std::string v = value();
            int ms = 0;
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), ms);
            if (ec != std::errc() || ptr != v.data() + v.size() || ms < 0) {
                throw CommandLineError(argument + 1, "bad pace '" + v + "' (milliseconds, 0 or more)");
            }
            o.pace_ms = ms;
        } else if (a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            throw CommandLineError(argument, "unknown option " + a);
        } else {
            if (!o.tail.empty()) o.tail += ' ';
            o.tail += a;
        }
    }
    return o;
}

const char* UsageText() {
    return "usage: velunis [options] [tail ...]\n"
           "  tail                 the command tail of the program (E, C, 1, 2, M, N, R ...)\n"
           "  --headless           run on the in-memory front-end\n"
           "  --keys FILE          key script (headless)\n"
           "  --adapter KIND       vga (default) | ega | cga | none\n"
           "  --low-memory         the graph image buffers cannot be allocated\n"
           "  --printer PATH       printer output (ESC/P bytes) appended to PATH\n"
           "  --pdf PATH           print jobs rendered as a PDF at PATH\n"
           "  --screen-text FILE   at the end, the characters of the screen (headless)\n"
           "  --screenshot FILE    at the end, the screen as PNG (headless)\n"
           "  --state FILE         at the end, the program state as JSON (headless)\n"
           "  --pace MS            milliseconds per plotted column in the window\n"
           "  --help, --version\n";
}

}  // namespace velunis
