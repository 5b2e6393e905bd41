// SPDX-License-Identifier: GPL-2.0-or-later
// Build tool: converts Debian's console fonts into the CP437 glyph tables of
// the emulated adapter (8x16, 8x14 and 8x8 cells).
//
//   make_fonts <8x16 font> <8x14 font> <8x8 font> <output.cpp>
//
// The fonts are gzip'ed PSF1 or PSF2 files with a Unicode table. Each CP437
// byte is looked up by the code point the PC shows for it. A glyph the 8x14
// or 8x8 font lacks, or only approximates, is scaled down from the 8x16 one,
// which must hold all of them. Any failure exits non-zero with a message, so
// the build stops rather than run without fonts.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "../src/platform/cp437_table.h"

namespace {

using Rows = std::vector<uint8_t>;

struct GlyphRef {
    size_t glyph;
    size_t rank;  // position of the code point among the glyph's entries
};

struct PsfFont {
    std::string name;  // file name without extensions, e.g. "Uni2-VGA8"
    int height = 0;
    std::vector<Rows> glyphs;               // leftmost 8 pixels of each row
    std::map<char32_t, GlyphRef> glyph_of;  // first glyph listed for a code point
};

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr uint8_t kPsf1Magic0 = 0x36;
constexpr uint8_t kPsf1Magic1 = 0x04;
constexpr uint8_t kPsf1Mode512 = 0x01;   // 512 glyphs instead of 256
constexpr uint8_t kPsf1ModeHasTab = 0x02;
constexpr uint8_t kPsf1ModeHasSeq = 0x04;
constexpr uint16_t kPsf1Separator = 0xFFFF;  // ends one glyph's entries
constexpr uint16_t kPsf1SeqStart = 0xFFFE;   // combining sequences follow
constexpr uint32_t kPsf2Magic = 0x864AB572;
constexpr uint32_t kPsf2HasUnicodeTable = 0x01;
constexpr uint8_t kPsf2Separator = 0xFF;
constexpr uint8_t kPsf2SeqStart = 0xFE;

std::vector<uint8_t> ReadGzipFile(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) throw FontError("cannot open font file " + path);
    std::vector<uint8_t> bytes;
    std::array<uint8_t, 16384> chunk{};
    int got = 0;
    while ((got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    const bool failed = got < 0;
    gzclose(file);
    if (failed) throw FontError("cannot decompress font file " + path);
    return bytes;
}

uint32_t Le32(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void AddGlyphs(PsfFont& font, std::span<const uint8_t> data, size_t count, size_t glyph_size,
               size_t row_bytes) {
    if (data.size() < count * glyph_size) throw FontError("glyph data is truncated");
    for (size_t g = 0; g < count; ++g) {
        Rows rows(static_cast<size_t>(font.height));
        for (size_t r = 0; r < rows.size(); ++r) rows[r] = data[g * glyph_size + r * row_bytes];
        font.glyphs.push_back(std::move(rows));
    }
}

void MapCodePoint(PsfFont& font, char32_t code_point, size_t glyph, size_t& rank) {
    font.glyph_of.emplace(code_point, GlyphRef{glyph, rank++});  // keeps the first glyph listed
}

// PSF1 table: per glyph, 16-bit little-endian code points, then optional
// sequences, then 0xFFFF. Only the single code points matter here.
void ReadPsf1Table(PsfFont& font, std::span<const uint8_t> table) {
    size_t glyph = 0;
    size_t rank = 0;
    bool in_sequences = false;
    for (size_t at = 0; at + 1 < table.size() && glyph < font.glyphs.size(); at += 2) {
        const uint16_t value = static_cast<uint16_t>(table[at] | table[at + 1] << 8);
        if (value == kPsf1Separator) {
            ++glyph;
            rank = 0;
            in_sequences = false;
        } else if (value == kPsf1SeqStart) {
            in_sequences = true;
        } else if (!in_sequences) {
            MapCodePoint(font, value, glyph, rank);
        }
    }
}

// PSF2 table: per glyph, UTF-8 code points, then optional sequences (each
// introduced by 0xFE), then 0xFF.
void ReadPsf2Table(PsfFont& font, std::span<const uint8_t> table) {
    size_t glyph = 0;
    size_t rank = 0;
    bool in_sequences = false;
    size_t at = 0;
    while (at < table.size() && glyph < font.glyphs.size()) {
        const uint8_t lead = table[at];
        if (lead == kPsf2Separator) {
            ++glyph;
            rank = 0;
            in_sequences = false;
            ++at;
            continue;
        }
        if (lead == kPsf2SeqStart) {
            in_sequences = true;
            ++at;
            continue;
        }
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || at + length > table.size()) throw FontError("malformed Unicode table");
        char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) code_point = code_point << 6 | (table[at + k] & 0x3F);
        if (!in_sequences) MapCodePoint(font, code_point, glyph, rank);
        at += length;
    }
}

PsfFont ParsePsf(std::span<const uint8_t> bytes) {
    PsfFont font;
    if (bytes.size() >= 4 && bytes[0] == kPsf1Magic0 && bytes[1] == kPsf1Magic1) {
        const uint8_t mode = bytes[2];
        font.height = bytes[3];
        const size_t count = (mode & kPsf1Mode512) ? 512 : 256;
        const size_t glyph_size = static_cast<size_t>(font.height);
        AddGlyphs(font, bytes.subspan(4), count, glyph_size, 1);
        if (!(mode & (kPsf1ModeHasTab | kPsf1ModeHasSeq))) throw FontError("the font has no Unicode table");
        ReadPsf1Table(font, bytes.subspan(4 + count * glyph_size));
        return font;
    }
    if (bytes.size() >= 32 && Le32(bytes, 0) == kPsf2Magic) {
        const uint32_t header_size = Le32(bytes, 8);
        const uint32_t flags = Le32(bytes, 12);
        const uint32_t count = Le32(bytes, 16);
        const uint32_t glyph_size = Le32(bytes, 20);
        font.height = static_cast<int>(Le32(bytes, 24));
        const uint32_t width = Le32(bytes, 28);
        const size_t row_bytes = (width + 7) / 8;
        if (header_size > bytes.size() || width == 0 || row_bytes * static_cast<size_t>(font.height) > glyph_size) {
            throw FontError("malformed PSF2 header");
        }
        AddGlyphs(font, bytes.subspan(header_size), count, glyph_size, row_bytes);
        if (!(flags & kPsf2HasUnicodeTable)) throw FontError("the font has no Unicode table");
        ReadPsf2Table(font, bytes.subspan(header_size + static_cast<size_t>(count) * glyph_size));
        return font;
    }
    throw FontError("not a PSF font");
}

PsfFont LoadFont(const std::string& path, int expected_height) {
    const std::vector<uint8_t> bytes = ReadGzipFile(path);
    PsfFont font;
    try {
        font = ParsePsf(bytes);
    } catch (const FontError& error) {
        throw FontError(path + ": " + error.what());
    }
    font.name = std::filesystem::path(path).filename().string();
    font.name = font.name.substr(0, font.name.find('.'));
    if (font.height != expected_height) {
        throw FontError(path + ": glyphs are " + std::to_string(font.height) + " rows high, expected " +
                        std::to_string(expected_height));
    }
    return font;
}

constexpr bool IsBlankByte(int byte) { return byte == 0x00 || byte == 0x20 || byte == 0xFF; }

bool IsBlank(const Rows& rows) {
    return std::all_of(rows.begin(), rows.end(), [](uint8_t row) { return row == 0; });
}

std::optional<GlyphRef> FindGlyph(const PsfFont& font, int byte) {
    const auto found = font.glyph_of.find(velunis::kCp437Unicode[static_cast<size_t>(byte)]);
    if (found == font.glyph_of.end()) return std::nullopt;
    return found->second;
}

// The 8x16 font must draw every byte. Byte 0 and the non-breaking space 255
// are blank cells on the PC.
std::vector<Rows> BuildCells16(const PsfFont& font) {
    std::vector<Rows> cells;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x00 || byte == 0xFF) {
            cells.emplace_back(16, 0);
            continue;
        }
        const std::optional<GlyphRef> ref = FindGlyph(font, byte);
        if (!ref) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(byte));
            throw FontError(font.name + ": the 8x16 font has no glyph for CP437 byte 0x" + hex);
        }
        cells.push_back(font.glyphs[ref->glyph]);
    }
    return cells;
}

// 8x14: the 8x16 rows keep their places and the two bottom rows are OR-ed
// into the last. The 8x14 console font shares the 8x16 font's layout (same
// baseline, ─ on the same row), so derived glyphs line up with native ones.
constexpr std::array<int, 16> kRowIn14{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13, 13};

Rows ScaleTo14(const Rows& rows16) {
    Rows out(14, 0);
    for (size_t source = 0; source < rows16.size(); ++source) {
        out[static_cast<size_t>(kRowIn14[source])] |= rows16[source];
    }
    return out;
}

// 8x8: the 16 rows are cut into 8 bands of adjacent rows and each band is
// OR-ed into one row. Plain pairs would melt strokes two rows apart (═, ≡,
// the corners of double boxes) into one thick bar, so the bands are chosen
// to lose the fewest pixels while staying close to an even split; ═ then
// lands on rows 2 and 4 and ─ on row 4, as in the 8x8 console font.
Rows ScaleTo8(const Rows& rows16) {
    constexpr int kSource = 16;
    constexpr int kTarget = 8;
    constexpr double kUnreached = 1e300;
    // best[i][k]: cheapest way to put source rows [0, i) into k bands;
    // start[i][k]: first source row of the last of those bands.
    std::array<std::array<double, kTarget + 1>, kSource + 1> best;
    std::array<std::array<int, kTarget + 1>, kSource + 1> start{};
    for (auto& row : best) row.fill(kUnreached);
    best[0][0] = 0;
    for (int i = 0; i < kSource; ++i) {
        for (int k = 0; k < kTarget; ++k) {
            if (best[i][k] >= kUnreached) continue;
            uint8_t band = 0;
            double cost = best[i][k];
            for (int j = i + 1; j <= kSource; ++j) {
                band |= rows16[static_cast<size_t>(j - 1)];
                // Pixels the band adds to each of its rows, plus how far each
                // row moves from where an even split would put it.
                double band_cost = 0;
                for (int s = i; s < j; ++s) {
                    band_cost += std::popcount(static_cast<uint8_t>(band ^ rows16[static_cast<size_t>(s)]));
                    const double drift = k + 0.5 - (s + 1) * 0.5;
                    band_cost += drift * drift;
                }
                if (cost + band_cost < best[j][k + 1]) {
                    best[j][k + 1] = cost + band_cost;
                    start[j][k + 1] = i;
                }
            }
        }
    }
    Rows out(kTarget, 0);
    for (int j = kSource, k = kTarget; k > 0; --k) {
        const int i = start[j][k];
        for (int s = i; s < j; ++s) out[static_cast<size_t>(k - 1)] |= rows16[static_cast<size_t>(s)];
        j = i;
    }
    return out;
}

Rows ScaleDown(const Rows& rows16, int height) { return height == 14 ? ScaleTo14(rows16) : ScaleTo8(rows16); }

// Glyphs of the smaller Uni2 fonts that show another character than their
// Unicode table claims: in Uni2-VGA8 the Greek letters and some symbols of
// bytes 0xE0..0xEE are shuffled (δ is drawn as Σ, Γ as ├, Ω as ┘, ...).
struct KnownBadGlyphs {
    std::string_view font_name;
    std::string_view bytes;
};
constexpr std::array<KnownBadGlyphs, 1> kKnownBadGlyphs{{
    {"Uni2-VGA8", "\xE0\xE2\xE3\xE4\xE5\xE7\xE8\xE9\xEA\xEB\xED\xEE"},
}};

bool IsKnownBad(const PsfFont& font, int byte) {
    for (const KnownBadGlyphs& entry : kKnownBadGlyphs) {
        if (entry.font_name == font.name && entry.bytes.find(static_cast<char>(byte)) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// A smaller font's glyph is taken only if it really draws the byte's
// character. The Uni2 fonts list approximations in their tables: one glyph
// may stand for several CP437 characters (the single-line ─ also for ═, the
// arrow ↑ also for ▲); it then belongs to the one listed first and the others
// are derived. A blank glyph for a visible character (¶ in Uni2-VGA14) is no
// glyph either.
std::vector<Rows> BuildSmallCells(const PsfFont& font, const std::vector<Rows>& cells16, int height) {
    std::map<size_t, int> owner;  // glyph -> byte listed first for it
    for (int byte = 0; byte < 256; ++byte) {
        if (IsBlankByte(byte)) continue;
        const std::optional<GlyphRef> ref = FindGlyph(font, byte);
        if (!ref) continue;
        const auto [place, inserted] = owner.emplace(ref->glyph, byte);
        if (!inserted && FindGlyph(font, place->second)->rank > ref->rank) place->second = byte;
    }

    std::vector<Rows> cells;
    for (int byte = 0; byte < 256; ++byte) {
        if (IsBlankByte(byte)) {
            cells.emplace_back(static_cast<size_t>(height), 0);
            continue;
        }
        const std::optional<GlyphRef> ref = FindGlyph(font, byte);
        const bool usable = ref && owner.at(ref->glyph) == byte && !IsBlank(font.glyphs[ref->glyph]) &&
                            !IsKnownBad(font, byte);
        cells.push_back(usable ? font.glyphs[ref->glyph] : ScaleDown(cells16[static_cast<size_t>(byte)], height));
    }
    return cells;
}

void WriteTable(std::ostream& out, const char* name, int height, const std::vector<Rows>& cells) {
    out << "const uint8_t " << name << "[256][" << height << "] = {\n";
    char text[8];
    for (size_t byte = 0; byte < cells.size(); ++byte) {
        out << "    {";
        for (size_t r = 0; r < cells[byte].size(); ++r) {
            std::snprintf(text, sizeof text, "0x%02X", cells[byte][r]);
            out << (r ? ", " : "") << text;
        }
        std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(byte));
        out << "},  // " << text << "\n";
    }
    out << "};\n\n";
}

void WriteSource(const std::string& path, const std::vector<Rows>& cells16, const std::vector<Rows>& cells14,
                 const std::vector<Rows>& cells8) {
    std::ostringstream text;
    text << "// Generated by make_fonts from the console fonts. Do not edit.\n"
            "#include \"platform/font_data.h\"\n\n"
            "namespace velunis {\n\n";
    WriteTable(text, "kGlyphs8x16", 16, cells16);
    WriteTable(text, "kGlyphs8x14", 14, cells14);
    WriteTable(text, "kGlyphs8x8", 8, cells8);
    text << "}  // namespace velunis\n";

    // Written under a temporary name first, so a failed run never leaves a
    // half table that the build would take as up to date.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text.str();
        if (!out.flush()) throw FontError("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw FontError("cannot write " + path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_fonts <8x16.psf.gz> <8x14.psf.gz> <8x8.psf.gz> <output.cpp>\n");
        return 2;
    }
    try {
        const PsfFont font16 = LoadFont(argv[1], 16);
        const PsfFont font14 = LoadFont(argv[2], 14);
        const PsfFont font8 = LoadFont(argv[3], 8);
        const std::vector<Rows> cells16 = BuildCells16(font16);
        WriteSource(argv[4], cells16, BuildSmallCells(font14, cells16, 14), BuildSmallCells(font8, cells16, 8));
    } catch (const FontError& error) {
        std::fprintf(stderr,
                     "make_fonts: %s\n"
                     "make_fonts: the fonts come from Debian's console-data and console-setup-linux packages\n",
                     error.what());
        return 1;
    }
    return 0;
}
