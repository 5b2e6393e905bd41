// SPDX-License-Identifier: GPL-2.0-or-later
// The font converter run on small hand-made fonts: PSF2 and PSF1 layouts,
// Unicode tables in both encodings, glyphs scaled down from the 8x16 font
// and the failures that must stop the build.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace velunis {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const fs::path kMakeFonts = fs::path(VELUNIS_MAKE_FONTS);

void PutLe32(Bytes& out, uint32_t value) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// The code point the PC shows for a byte, in UTF-8.
void PutCharOf(Bytes& out, int byte) {
    const std::string text = Utf8FromCp437(std::string(1, static_cast<char>(byte)));
    out.insert(out.end(), text.begin(), text.end());
}

void PutLe16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// The 16-row glyphs of the test font: the double box lines as the console
// font draws them, a distinct pattern for every other byte.
Bytes Glyph16(int byte) {
    constexpr uint8_t kNone = 0x00, kBoth = 0x36, kFull = 0xFF;
    switch (byte) {
        case 0xBA: return Bytes(16, kBoth);  // ║
        case 0xCD: return {kNone, kNone, kNone, kNone, kNone, kFull, kNone, kFull,  // ═
                           kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
        case 0xC9: return {kNone, kNone, kNone, kNone, kNone, 0x3F, 0x30, 0x37,  // ╔
                           kBoth, kBoth, kBoth, kBoth, kBoth, kBoth, kBoth, kBoth};
        default: break;
    }
    Bytes rows;
    for (int row = 0; row < 16; ++row) rows.push_back(static_cast<uint8_t>(byte * 7 + row * 13 + 1));
    return rows;
}

uint8_t Row16(int byte, int row) { return Glyph16(byte)[static_cast<size_t>(row)]; }

// PSF2, 8x16, all 256 CP437 glyphs stored in reverse order so that only the
// Unicode table can find them. The entry of `missing` is left out.
Bytes Font16(int missing = -1) {
    Bytes out = {0x72, 0xB5, 0x4A, 0x86};
    for (uint32_t field : {0u, 32u, 1u, 256u, 16u, 16u, 8u}) PutLe32(out, field);
    for (int glyph = 0; glyph < 256; ++glyph) {
        const Bytes rows = Glyph16(255 - glyph);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    for (int glyph = 0; glyph < 256; ++glyph) {
        if (255 - glyph != missing) PutCharOf(out, 255 - glyph);
        out.push_back(0xFF);
    }
    return out;
}

// PSF1, 8x14, with a Unicode table and sequences, and the kinds of entries
// that must not be trusted:
//   glyph 0: 'A';
//   glyph 1: only the sequence B + combining acute, so 'B' itself is missing;
//   glyph 2: ─ listed first, then ═ as a stand-in;
//   glyph 3: ¶, but blank.
Bytes Font14() {
    Bytes out = {0x36, 0x04, 0x06, 14};
    constexpr uint8_t kGlyphRows[4] = {0x11, 0x22, 0x33, 0x00};
    for (int glyph = 0; glyph < 256; ++glyph) {
        for (int row = 0; row < 14; ++row) out.push_back(glyph < 4 ? kGlyphRows[glyph] : 0x00);
    }
    for (uint16_t entry : {0x0041, 0xFFFF, 0xFFFE, 0x0042, 0x0301, 0xFFFF, 0x2500, 0x2550, 0xFFFF, 0x00B6, 0xFFFF}) {
        PutLe16(out, entry);
    }
    for (int glyph = 4; glyph < 256; ++glyph) PutLe16(out, 0xFFFF);
    return out;
}

// PSF2, 12 pixels wide (two bytes a row), a single glyph for 'A'.
Bytes Font8() {
    Bytes out = {0x72, 0xB5, 0x4A, 0x86};
    for (uint32_t field : {0u, 32u, 1u, 1u, 16u, 8u, 12u}) PutLe32(out, field);
    for (int row = 0; row < 8; ++row) {
        out.push_back(0xC3);
        out.push_back(0xF0);
    }
    out.push_back('A');
    out.push_back(0xFF);
    return out;
}

using Table = std::vector<Bytes>;

// Reads back one table of the generated source: 256 lines of hex rows.
Table ParseTable(const std::string& source, const std::string& name, int height) {
    Table table;
    const std::string head = name + "[256][" + std::to_string(height) + "] = {\n";
    const size_t at = source.find(head);
    if (at == std::string::npos) return table;
    std::istringstream lines(source.substr(at + head.size()));
    std::string line;
    while (table.size() < 256 && std::getline(lines, line)) {
        Bytes rows;
        for (size_t hex = line.find("0x"); hex != std::string::npos; hex = line.find("0x", hex + 2)) {
            if (line.find("//") < hex) break;
            rows.push_back(static_cast<uint8_t>(std::stoul(line.substr(hex + 2, 2), nullptr, 16)));
        }
        table.push_back(rows);
    }
    return table;
}

class MakeFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velunis_fonts_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Save("f16.psf", Font16());
        Save("f14.psf", Font14());
        Save("f8.psf", Font8());
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Save(const std::string& name, const Bytes& bytes) {
        std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size()));
    }

    // Runs the converter on files of dir_; returns its exit status and keeps
    // its error output in errors_.
    int Run(const std::string& f16, const std::string& f14, const std::string& f8) {
        const std::string command = kMakeFonts.string() + " '" + (dir_ / f16).string() + "' '" +
                                    (dir_ / f14).string() + "' '" + (dir_ / f8).string() + "' '" +
                                    Output().string() + "' 2>'" + (dir_ / "errors.txt").string() + "'";
        const int status = std::system(command.c_str());
        std::ifstream in(dir_ / "errors.txt");
        errors_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return status;
    }

    fs::path Output() const { return dir_ / "font_data.cpp"; }

    std::string Generated() const {
        std::ifstream in(Output());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
    std::string errors_;
};

TEST_F(MakeFontsTest, FindsGlyphsThroughTheUnicodeTables) {
    ASSERT_TRUE(fs::exists(kMakeFonts)) << kMakeFonts;
    ASSERT_EQ(Run("f16.psf", "f14.psf", "f8.psf"), 0) << errors_;
    const std::string source = Generated();
    const Table t16 = ParseTable(source, "kGlyphs8x16", 16);
    const Table t14 = ParseTable(source, "kGlyphs8x14", 14);
    const Table t8 = ParseTable(source, "kGlyphs8x8", 8);
    ASSERT_EQ(t16.size(), 256u);
    ASSERT_EQ(t14.size(), 256u);
    ASSERT_EQ(t8.size(), 256u);

    for (int byte = 1; byte < 255; ++byte) {
        Bytes expected;
        for (int row = 0; row < 16; ++row) expected.push_back(Row16(byte, row));
        ASSERT_EQ(t16[byte], expected) << "byte " << byte;
    }
    EXPECT_EQ(t16[0x00], Bytes(16, 0));
    EXPECT_EQ(t16[0xFF], Bytes(16, 0));
    EXPECT_EQ(t14[0x00], Bytes(14, 0));
    EXPECT_EQ(t8[0xFF], Bytes(8, 0));

    EXPECT_EQ(t14['A'], Bytes(14, 0x11));
    EXPECT_EQ(t14[0xC4], Bytes(14, 0x33));  // ─
    EXPECT_EQ(t8['A'], Bytes(8, 0xC3));     // the leftmost 8 of 12 pixels
}

TEST_F(MakeFontsTest, DerivesGlyphsTheSmallerFontsLackOrOnlyApproximate) {
    ASSERT_EQ(Run("f16.psf", "f14.psf", "f8.psf"), 0) << errors_;
    const std::string source = Generated();
    const Table t14 = ParseTable(source, "kGlyphs8x14", 14);
    const Table t8 = ParseTable(source, "kGlyphs8x8", 8);
    ASSERT_EQ(t14.size(), 256u);
    ASSERT_EQ(t8.size(), 256u);

    // In 8x14 the rows keep their places and the two bottom rows fold into
    // the last. 'B' is there only inside a sequence, ═ only as a stand-in on
    // the glyph of ─, and ¶ as a blank.
    for (const int ch : {int{'B'}, 0xCD, 0x14}) {
        for (int row = 0; row < 13; ++row) EXPECT_EQ(t14[ch][row], Row16(ch, row)) << "byte " << ch << ", row " << row;
        EXPECT_EQ(t14[ch][13], Row16(ch, 13) | Row16(ch, 14) | Row16(ch, 15)) << "byte " << ch;
    }

    // In 8x8 parallel strokes stay apart and box corners keep their shape
    // (the CGA font draws ═ and ╔ this way).
    EXPECT_EQ(t8[0xCD], (Bytes{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}));
    EXPECT_EQ(t8[0xC9], (Bytes{0x00, 0x00, 0x3F, 0x30, 0x37, 0x36, 0x36, 0x36}));
    EXPECT_EQ(t8[0xBA], Bytes(8, 0x36));
    // A glyph with no two equal rows still loses no pixel column.
    uint8_t columns16 = 0;
    uint8_t columns8 = 0;
    for (int row = 0; row < 16; ++row) columns16 |= Row16('B', row);
    for (int row = 0; row < 8; ++row) columns8 |= t8['B'][row];
    EXPECT_EQ(columns8, columns16);
    EXPECT_NE(t8['B'], t8['C']);
}

TEST_F(MakeFontsTest, FailsClearlyOnBadFonts) {
    const struct {
        const char* f16;
        const char* f14;
        const char* f8;
        const char* message;
    } cases[] = {
        {"f16.psf", "absent.psf.gz", "f8.psf", "absent.psf.gz"},
        {"f16.psf", "f14.psf", "f16.psf", "16 rows high, expected 8"},
        {"f8.psf", "f14.psf", "f8.psf", "8 rows high, expected 16"},
        {"text.psf", "f14.psf", "f8.psf", "not a PSF font"},
        {"gap16.psf", "f14.psf", "f8.psf", "no glyph for CP437 byte 0x41"},
    };
    std::ofstream(dir_ / "text.psf") << "some text that is no font";
    Save("gap16.psf", Font16('A'));

    for (const auto& c : cases) {
        fs::remove(Output());
        EXPECT_NE(Run(c.f16, c.f14, c.f8), 0) << c.message;
        EXPECT_NE(errors_.find(c.message), std::string::npos) << errors_;
        EXPECT_FALSE(fs::exists(Output())) << c.message;
    }
}

}  // namespace
}  // namespace velunis
