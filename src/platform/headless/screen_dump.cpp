// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/screen_dump.h"

#include "platform/cp437.h"
#include "platform/headless/png_writer.h"

namespace velunis {

// Turns the screen into UTF-8 text or a PNG file. Text is read cell by cell and converted from
// code page 437; the picture is rendered whole and then passed to WritePng.
std::string ScreenText(const Adapter& screen) {
    std::string out;
    for (int row = 0; row < screen.info->rows; ++row) {
        std::string line;
        for (int col = 0; col < screen.info->cols; ++col) {
            const int ch = AdapterReadChar(screen, row, col);
            // A negative code means no character was recognised.
            line += ch < 0 ? std::string("\xEF\xBF\xBD") : Utf8FromCp437(std::string(1, static_cast<char>(ch)));
        }
        out += line;
        out += '\n';
    }
    return out;
}

bool WriteScreenshot(const Adapter& screen, const std::string& path, std::string& error) {
    const RgbImage image = AdapterRender(screen, true);
    return WritePng(path, image.width, image.height, image.pixels, error);
}

}  // namespace velunis
