// SPDX-License-Identifier: GPL-2.0-or-later
// Build tool: draws the program's icon, a curve over the axes on the PC's
// 16-colour palette, as a 16x16 grid of fat pixels, and writes it as an SVG
// and as PNG files of whole multiples of the grid: the icons of the package
// and of the web page.
//
//   make_icon <output folder> <size>...
//
// writes <folder>/velunis.svg and <folder>/velunis-<size>.png for each size
// (a multiple of 16).
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kGrid = 16;

struct Rgb {
    uint8_t r, g, b;
};

// The colours of the graph screen: blue paper, white axes, yellow curve,
// light cyan frame.
constexpr Rgb kBlue{0x00, 0x00, 0xAA};
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
constexpr Rgb kYellow{0xFF, 0xFF, 0x55};
constexpr Rgb kCyan{0x55, 0xFF, 0xFF};
constexpr Rgb kGrey{0x55, 0x55, 0x55};

using Grid = std::array<std::array<Rgb, kGrid>, kGrid>;

Grid DrawIcon() {
    Grid g{};
    for (auto& row : g) row.fill(kBlue);
    for (int i = 0; i < kGrid; ++i) {
        g[0][i] = g[kGrid - 1][i] = g[i][0] = g[i][kGrid - 1] = kCyan;
    }
    // Axes: X on row 9, Y on column 4, with tick marks every 3 cells.
    for (int i = 1; i < kGrid - 1; ++i) {
        g[9][i] = kWhite;
        g[i][4] = kWhite;
    }
    for (int i = 1; i < kGrid - 1; i += 3) {
        if (i != 4) g[10][i] = kGrey;
        if (i != 9) g[i][3] = kGrey;
    }
    // A cubic-like curve, one cell per column, joined vertically as the
    // program joins its plotted columns.
    constexpr std::array<int, kGrid - 2> kCurve{13, 11, 9, 8, 7, 7, 8, 9, 10, 10, 9, 7, 4, 2};
    for (int c = 0; c < static_cast<int>(kCurve.size()); ++c) {
        const int col = c + 1;
        const int row = kCurve[static_cast<size_t>(c)];
        g[static_cast<size_t>(row)][static_cast<size_t>(col)] = kYellow;
        if (c > 0) {
            const int prev = kCurve[static_cast<size_t>(c - 1)];
            for (int r = std::min(prev, row) + 1; r < std::max(prev, row); ++r) {
                // The half of the gap nearer the previous column belongs to it.
                const int at = std::abs(r - prev) <= std::abs(r - row) ? col - 1 : col;
                g[static_cast<size_t>(r)][static_cast<size_t>(at)] = kYellow;
            }
        }
    }
    return g;
}

std::string Hex(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

bool WriteSvg(const Grid& g, const std::string& path) {
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 16 16\""
        << " shape-rendering=\"crispEdges\">\n"
        << "  <title>Velunis</title>\n"
        << "  <rect width=\"16\" height=\"16\" fill=\"" << Hex(kBlue) << "\"/>\n";
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            const Rgb c = g[static_cast<size_t>(y)][static_cast<size_t>(x)];
            if (c.r == kBlue.r && c.g == kBlue.g && c.b == kBlue.b) continue;
            out << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"1\" height=\"1\" fill=\"" << Hex(c)
                << "\"/>\n";
        }
    }
    out << "</svg>\n";
    return static_cast<bool>(out);
}

bool WritePng(const Grid& g, int size, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int cell = size / kGrid;
    std::vector<uint8_t> row(static_cast<size_t>(size) * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Rgb c = g[static_cast<size_t>(y / cell)][static_cast<size_t>(x / cell)];
            row[static_cast<size_t>(x) * 3] = c.r;
            row[static_cast<size_t>(x) * 3 + 1] = c.g;
            row[static_cast<size_t>(x) * 3 + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icon <output folder> <size>...\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Grid g = DrawIcon();
    if (!WriteSvg(g, folder + "/velunis.svg")) {
        std::fprintf(stderr, "make_icon: cannot write %s/velunis.svg\n", folder.c_str());
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < kGrid || size % kGrid != 0) {
            std::fprintf(stderr, "make_icon: %s is not a multiple of %d\n", argv[i], kGrid);
            return 2;
        }
        const std::string path = folder + "/velunis-" + std::to_string(size) + ".png";
        if (!WritePng(g, size, path)) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
