// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Reading rendered PDFs back in tests: the raw file, and, when poppler's
// pdftotext and pdftoppm are installed, the words with their boxes and a
// grey rendering of a page. The tests that need the tools skip without them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace velunis::testing {

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Pages as cairo writes them: one uncompressed page object each.
inline int PageCount(const std::string& pdf_bytes) {
    const std::regex page(R"(/Type\s*/Page\b)");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf_bytes.begin(), pdf_bytes.end(), page),
                                          std::sregex_iterator()));
}

struct PdfWord {
    int page = 0;   // from 1
    double x_min = 0;
    double y_min = 0;
    double x_max = 0;
    double y_max = 0;
    std::string text;
};

// Every word of the PDF in reading order; nullopt without pdftotext.
inline std::optional<std::vector<PdfWord>> PdfWords(const std::string& pdf_path) {
    if (!HaveTool("pdftotext")) return std::nullopt;
    const std::string html = pdf_path + ".bbox.html";
    if (std::system(("pdftotext -bbox " + Quoted(pdf_path) + " " + Quoted(html)).c_str()) != 0) return std::nullopt;
    const std::string text = ReadWholeFile(html);
    const std::regex item(R"re(<page |<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return words;
}

inline const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text) {
    for (const PdfWord& w : words) {
        if (w.text == text) return &w;
    }
    return nullptr;
}

struct GreyPage {
    int width = 0;
    int height = 0;
    std::string pixels;
    int At(int x, int y) const {
        return static_cast<unsigned char>(pixels.at(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)));
    }
};

// Page `page` rendered at `dpi` (72: one pixel per point); nullopt without pdftoppm.
inline std::optional<GreyPage> RenderGrey(const std::string& pdf_path, int page, int dpi = 72) {
    if (!HaveTool("pdftoppm")) return std::nullopt;
    const std::string prefix = pdf_path + ".grey";
    const std::string n = std::to_string(page);
    if (std::system(("pdftoppm -gray -r " + std::to_string(dpi) + " -singlefile -f " + n + " -l " + n + " " +
                     Quoted(pdf_path) + " " +
                     Quoted(prefix)).c_str()) != 0) {
        return std::nullopt;
    }
    std::istringstream in(ReadWholeFile(prefix + ".pgm"));
    std::string magic;
    int maxval = 0;
    GreyPage grey;
    in >> magic >> grey.width >> grey.height >> maxval;
    in.get();
    grey.pixels.assign(std::istreambuf_iterator<char>(in), {});
    if (magic != "P5" || grey.pixels.size() != static_cast<size_t>(grey.width) * static_cast<size_t>(grey.height)) {
        ADD_FAILURE() << "unreadable rendering of " << pdf_path;
        return std::nullopt;
    }
    return grey;
}

}  // namespace velunis::testing
