// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/speech_dispatcher.h"

#ifdef VELUNIS_HAS_SPEECHD
#include <libspeechd.h>

#include <algorithm>
#include <cstdlib>
#endif

namespace velunis {

#ifdef VELUNIS_HAS_SPEECHD
namespace {

class SpeechDispatcher final : public SpeechSink {
public:
    // Takes over the open connection and closes it on destruction; copying is deleted because a
    // second owner would close it again.
    explicit SpeechDispatcher(SPDConnection* connection) : connection_(connection) {
        spd_set_language(connection_, "ca");
        spd_set_punctuation(connection_, SPD_PUNCT_SOME);
    }
    ~SpeechDispatcher() override { spd_close(connection_); }
    SpeechDispatcher(const SpeechDispatcher&) = delete;
    SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

    // Queued, so the lines of one wait are said in their order.
    void Say(std::string_view utf8) override { spd_say(connection_, SPD_MESSAGE, std::string(utf8).c_str()); }
    void Hush() override { spd_cancel(connection_); }

private:
    SPDConnection* connection_;
};

}  // namespace

std::unique_ptr<SpeechSink> MakeSpeechDispatcher(std::string& error) {
    char* reason = nullptr;
    // The 1 asks the library to start the speech service itself if it is not running. On failure
    // the library may leave an allocated text in reason, which the caller must free.
    SPDConnection* connection = spd_open2("velunis", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &reason);
    if (connection == nullptr) {
        // The text is copied into error before it is freed; freeing a null reason does nothing.
        error = reason != nullptr ? reason : "speech-dispatcher cannot be reached";
        std::free(reason);
        // The library's reason runs over several lines; the program says it in one.
        std::replace(error.begin(), error.end(), '\n', ' ');
        // Cuts the blanks left by final line breaks. If nothing but blanks remains, npos + 1 wraps
        // to 0 and the whole text is erased.
        error.erase(error.find_last_not_of(' ') + 1);
        return nullptr;
    }
    return std::make_unique<SpeechDispatcher>(connection);
}
#else
std::unique_ptr<SpeechSink> MakeSpeechDispatcher(std::string& error) {
    error = "built without speech-dispatcher (libspeechd-dev)";
    return nullptr;
}
#endif

}  // namespace velunis
