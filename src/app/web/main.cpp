// SPDX-License-Identifier: GPL-2.0-or-later
// velunis.js: the program on the web page. The settings come from the
// page's address (?tail=, ?pace=, ?turns=); print jobs become PDF downloads.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "app/web/web_services.h"
#include "platform/headless/key_script.h"
#include "platform/web/web_frontend.h"

int main() {
    using namespace velunis;
    WebOptions options;
    options.pace_ms_per_column = PagePace();
    options.turn_at_every_poll = PageTurnsAtEveryPoll();
    options.read_key_script = [](std::string_view text) {
        std::vector<ScriptedKey> keys;
        KeyScript script(std::string{text});
        keys.reserve(script.size());
        for (; script.Left() > 0; script.Take()) keys.push_back({script.Peek().key, script.Peek().wait_ms});
        return keys;
    };
    const auto frontend = MakeWebFrontend(options);
    const std::string tail = PageTail();
    // A page has no system to go back to: when the program ends it says so
    // and starts again at the next key.
    for (;;) {
        Platform platform(*frontend, PlatformOptions{});
        Velunis v(platform);
        platform.shell = ShowNoShell;
        v.handoffs.KeepForm = KeepFormInPage;
        v.handoffs.RestoreForm = RestoreFormFromPage;
        PdfDownloads downloads;
        // A download cannot fail the way a file can: the browser keeps it.
        platform.print_job_ended = [&downloads](Platform& io) {
            downloads.JobEnded(io.PrinterPort().Sent());
            return true;
        };
        try {
            RunProgram(v, tail);
        } catch (const std::exception& e) {
            // Nothing should escape the program; if something does, the
            // page starts it again rather than freezing.
            std::fprintf(stderr, "velunis: the run stopped: %s\n", e.what());
        }
        ShowProgramEnded(platform);
    }
}
