// SPDX-License-Identifier: GPL-2.0-or-later
// Build tool: cuts DejaVu Sans Mono (regular and bold) down to the glyphs of
// the CP437 characters, for the web page's PDF writer to embed: the same
// faces that cairo embeds in the desktop's PDF, so both print alike.
//
//   make_pdf_font <regular.ttf> <bold.ttf> <output.cpp>
//
// Glyph numbers stay those of the font; the glyphs no CP437 character needs
// (directly or as a part of a composite glyph) are left empty, the cmap is
// rebuilt for the CP437 characters alone, and the tables a PDF reader does
// not use (glyph names, kerning, layout) are left out; the name table, with
// the fonts' copyright and licence, stays. Each font is stored
// zlib-compressed, as a PDF stream takes it. Any failure exits non-zero.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../src/platform/cp437_table.h"

namespace {

using Bytes = std::string;

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

uint32_t U16(const Bytes& b, size_t at) {
    if (at + 2 > b.size()) throw FontError("truncated font");
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
}
uint32_t U32(const Bytes& b, size_t at) { return U16(b, at) << 16 | U16(b, at + 2); }
int16_t S16(const Bytes& b, size_t at) { return static_cast<int16_t>(U16(b, at)); }

void Put16(Bytes& b, uint32_t v) {
    b += static_cast<char>(v >> 8 & 0xFF);
    b += static_cast<char>(v & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v >> 16);
    Put16(b, v & 0xFFFF);
}
void Set16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<char>(v >> 8 & 0xFF);
    b[at + 1] = static_cast<char>(v & 0xFF);
}

struct Font {
    std::map<std::string, Bytes> tables;
    const Bytes& Table(const std::string& tag) const {
        const auto it = tables.find(tag);
        if (it == tables.end()) throw FontError("no " + tag + " table");
        return it->second;
    }
};

Font ReadFont(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FontError("cannot read " + path);
    std::ostringstream all;
    all << in.rdbuf();
    const Bytes b = all.str();
    Font font;
    const uint32_t count = U16(b, 4);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 12 + 16 * static_cast<size_t>(i);
        const std::string tag = b.substr(entry, 4);
        const uint32_t offset = U32(b, entry + 8);
        const uint32_t length = U32(b, entry + 12);
        if (offset + static_cast<size_t>(length) > b.size())
            throw FontError(path + ": table " + tag + " outside the file");
        font.tables[tag] = b.substr(offset, length);
    }
    return font;
}

// The glyph of a character through the format 4 subtable of the (3, 1) cmap.
uint32_t GlyphOf(const Bytes& cmap, char32_t cp) {
    const uint32_t subtables = U16(cmap, 2);
    for (uint32_t i = 0; i < subtables; ++i) {
        const size_t rec = 4 + 8 * static_cast<size_t>(i);
        if (U16(cmap, rec) != 3 || U16(cmap, rec + 2) != 1) continue;
        const size_t t = U32(cmap, rec + 4);
        if (U16(cmap, t) != 4) continue;
        const uint32_t segments = U16(cmap, t + 6) / 2;
        const size_t ends = t + 14;
        const size_t starts = ends + 2 * segments + 2;
        const size_t deltas = starts + 2 * segments;
        const size_t ranges = deltas + 2 * segments;
        for (uint32_t s = 0; s < segments; ++s) {
            if (cp > U16(cmap, ends + 2 * s)) continue;
            const uint32_t start = U16(cmap, starts + 2 * s);
            if (cp < start) return 0;
            const uint32_t range = U16(cmap, ranges + 2 * s);
            const uint32_t delta = U16(cmap, deltas + 2 * s);
            if (range == 0) return (static_cast<uint32_t>(cp) + delta) & 0xFFFF;
            const uint32_t glyph = U16(cmap, ranges + 2 * s + range + 2 * (static_cast<uint32_t>(cp) - start));
            return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
        }
    }
    throw FontError("no Unicode cmap");
}

// The components a composite glyph is made of.
std::vector<uint32_t> Components(const Bytes& glyph) {
    std::vector<uint32_t> out;
    if (glyph.size() < 10 || S16(glyph, 0) >= 0) return out;
    size_t at = 10;
    for (;;) {
        const uint32_t flags = U16(glyph, at);
        out.push_back(U16(glyph, at + 2));
        at += 4 + ((flags & 0x1) ? 4 : 2);
        if (flags & 0x8)
            at += 2;
        else if (flags & 0x40)
            at += 4;
        else if (flags & 0x80)
            at += 8;
        if (!(flags & 0x20)) break;
    }
    return out;
}

uint32_t Checksum(const Bytes& table) {
    uint32_t sum = 0;
    Bytes padded = table;
    padded.resize((padded.size() + 3) / 4 * 4, '\0');
    for (size_t i = 0; i < padded.size(); i += 4) sum += U32(padded, i);
    return sum;
}

struct Subset {
    Bytes file;
    int ascent = 0, descent = 0, cap_height = 0, units = 0;
    int box[4] = {0, 0, 0, 0};
};

Subset SubsetFont(const Font& font) {
    const Bytes& head = font.Table("head");
    const Bytes& loca = font.Table("loca");
    const Bytes& glyf = font.Table("glyf");
    const uint32_t glyphs = U16(font.Table("maxp"), 4);
    const bool long_loca = S16(head, 50) == 1;
    const auto offset = [&](uint32_t g) { return long_loca ? U32(loca, 4 * g) : 2 * U16(loca, 2 * g); };
    const auto glyph = [&](uint32_t g) { return glyf.substr(offset(g), offset(g + 1) - offset(g)); };

    std::map<uint32_t, uint32_t> code_glyph;  // CP437 character -> glyph
    std::set<uint32_t> keep{0};
    std::vector<uint32_t> todo;
    for (size_t b = 32; b < 256; ++b) {
        const char32_t cp = velunis::kCp437Unicode[b];
        const uint32_t g = GlyphOf(font.Table("cmap"), cp);
        if (g == 0) throw FontError("no glyph for U+" + std::to_string(static_cast<uint32_t>(cp)));
        code_glyph[static_cast<uint32_t>(cp)] = g;
        todo.push_back(g);
    }
    while (!todo.empty()) {
        const uint32_t g = todo.back();
        todo.pop_back();
        if (g >= glyphs) throw FontError("a glyph beyond the font");
        if (!keep.insert(g).second) continue;
        for (const uint32_t part : Components(glyph(g))) todo.push_back(part);
    }

    std::map<std::string, Bytes> out;
    Bytes new_glyf;
    Bytes new_loca;
    for (uint32_t g = 0; g <= glyphs; ++g) {
        Put32(new_loca, static_cast<uint32_t>(new_glyf.size()));
        if (g == glyphs) break;
        if (keep.count(g) != 0) {
            new_glyf += glyph(g);
            new_glyf.resize((new_glyf.size() + 3) / 4 * 4, '\0');
        }
    }
    out["glyf"] = new_glyf;
    out["loca"] = new_loca;
    Bytes new_head = head;
    Set16(new_head, 50, 1);                        // long offsets
    new_head.replace(8, 4, std::string(4, '\0'));  // checkSumAdjustment, set below
    out["head"] = new_head;
    for (const char* tag : {"hhea", "hmtx", "maxp", "cvt ", "fpgm", "prep", "OS/2", "name"}) {
        if (font.tables.count(tag) != 0) out[tag] = font.Table(tag);
    }
    // A (3, 1) cmap of format 4: one segment per character, and the last one.
    Bytes sub;
    const uint32_t segments = static_cast<uint32_t>(code_glyph.size()) + 1;
    std::vector<uint32_t> codes;
    for (const auto& [cp, g] : code_glyph) codes.push_back(cp);
    codes.push_back(0xFFFF);
    uint32_t search = 1, selector = 0;
    while (search * 2 <= segments) {
        search *= 2;
        ++selector;
    }
    Put16(sub, 4);
    Put16(sub, 16 + 8 * segments);
    Put16(sub, 0);
    Put16(sub, 2 * segments);
    Put16(sub, 2 * search);
    Put16(sub, selector);
    Put16(sub, 2 * segments - 2 * search);
    for (const uint32_t c : codes) Put16(sub, c);
    Put16(sub, 0);
    for (const uint32_t c : codes) Put16(sub, c);
    for (const uint32_t c : codes) Put16(sub, c == 0xFFFF ? 1 : (code_glyph[c] - c) & 0xFFFF);
    for (size_t i = 0; i < codes.size(); ++i) Put16(sub, 0);
    Bytes cmap;
    Put16(cmap, 0);
    Put16(cmap, 1);
    Put16(cmap, 3);
    Put16(cmap, 1);
    Put32(cmap, 12);
    out["cmap"] = cmap + sub;

    // The table directory, in tag order, each table on four bytes.
    Bytes file;
    const auto count = static_cast<uint32_t>(out.size());
    uint32_t search_range = 1, entry_selector = 0;
    while (search_range * 2 <= count) {
        search_range *= 2;
        ++entry_selector;
    }
    Put32(file, 0x00010000);
    Put16(file, count);
    Put16(file, 16 * search_range);
    Put16(file, entry_selector);
    Put16(file, 16 * count - 16 * search_range);
    uint32_t at = 12 + 16 * count;
    Bytes body;
    size_t head_at = 0;
    for (const auto& [tag, table] : out) {
        file += tag;
        Put32(file, Checksum(table));
        Put32(file, at + static_cast<uint32_t>(body.size()));
        Put32(file, static_cast<uint32_t>(table.size()));
        if (tag == "head") head_at = at + body.size();
        body += table;
        body.resize((body.size() + 3) / 4 * 4, '\0');
    }
    file += body;
    const uint32_t adjustment = 0xB1B0AFBAu - Checksum(file);
    file[head_at + 8] = static_cast<char>(adjustment >> 24);
    file[head_at + 9] = static_cast<char>(adjustment >> 16 & 0xFF);
    file[head_at + 10] = static_cast<char>(adjustment >> 8 & 0xFF);
    file[head_at + 11] = static_cast<char>(adjustment & 0xFF);

    Subset s;
    s.file = file;
    s.units = static_cast<int>(U16(head, 18));
    for (int i = 0; i < 4; ++i) s.box[i] = S16(head, 36 + 2 * static_cast<size_t>(i));
    s.ascent = S16(font.Table("hhea"), 4);
    s.descent = S16(font.Table("hhea"), 6);
    const Bytes h = glyph(code_glyph['H']);
    s.cap_height = S16(h, 8);  // yMax of the capital H
    return s;
}

Bytes Compressed(const Bytes& in) {
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    Bytes out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                  static_cast<uLong>(in.size()), 9) != Z_OK) {
        throw FontError("zlib failed");
    }
    out.resize(size);
    return out;
}

void WriteFont(std::ostream& out, const char* name, const Subset& s) {
    const Bytes z = Compressed(s.file);
    out << "static const unsigned char k" << name << "[] = {";
    for (size_t i = 0; i < z.size(); ++i) {
        if (i % 24 == 0) out << "\n   ";
        out << ' ' << static_cast<unsigned>(static_cast<uint8_t>(z[i])) << ',';
    }
    out << "\n};\n";
    out << "const PdfFontFile kPdfFont" << name << "{std::string_view(reinterpret_cast<const char*>(k" << name
        << "), sizeof k" << name << "), " << s.file.size() << ", " << s.units << ", " << s.ascent << ", " << s.descent
        << ", " << s.cap_height << ", {" << s.box[0] << ", " << s.box[1] << ", " << s.box[2] << ", " << s.box[3]
        << "}};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_pdf_font <regular.ttf> <bold.ttf> <output.cpp>\n");
        return 2;
    }
    try {
        const Subset regular = SubsetFont(ReadFont(argv[1]));
        const Subset bold = SubsetFont(ReadFont(argv[2]));
        std::ostringstream out;
        out << "// Generated by tools/make_pdf_font.cpp from DejaVu Sans Mono: do not edit.\n"
               "#include \"output/pdf_font_data.h\"\n\nnamespace velunis {\n";
        WriteFont(out, "Regular", regular);
        WriteFont(out, "Bold", bold);
        out << "}  // namespace velunis\n";
        std::ofstream file(argv[3], std::ios::binary);
        file << out.str();
        if (!file) throw FontError(std::string("cannot write ") + argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_pdf_font: %s\n", e.what());
        return 1;
    }
    return 0;
}
