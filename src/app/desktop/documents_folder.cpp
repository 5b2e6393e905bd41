// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/desktop/documents_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace velunis {

namespace {

// Finds the folder that receives print-job PDFs and shortens a path for display. DocumentsFolder
// tries its candidates in turn and takes the first that is an existing directory, so a bad answer
// from one falls through to the next. The current folder, tried last, is not tested this way.
// ShownPath works on the text of the path and counts UTF-8 characters rather than bytes.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

std::string XdgDocumentsFolder() {
    const std::unique_ptr<FILE, decltype(&pclose)> pipe(popen("xdg-user-dir DOCUMENTS 2>/dev/null", "r"), pclose);
    // An empty result means no answer; IsFolder refuses it, so the caller moves on to HOME.
    if (!pipe) return {};
    std::string out;
    char chunk[256];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;) out.append(chunk, n);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: "è", two bytes, adds 1.
    for (const unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::string DocumentsFolder() {
    const std::string documents = XdgDocumentsFolder();
    if (IsFolder(documents)) return documents;
    const char* home = std::getenv("HOME");
    if (home != nullptr && IsFolder(home)) return home;
    // Without HOME, the account's own home; else the current folder, named
    // in full so that the message says where the PDF went.
    const passwd* account = getpwuid(getuid());
    if (account != nullptr && account->pw_dir != nullptr && IsFolder(account->pw_dir)) return account->pw_dir;
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    return ec ? std::string() : current.string();
}

std::string ShownPath(const std::string& path, size_t width) {
    std::string shown = path;
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        const std::string prefix = std::string(home) + "/";
        // The slash in the prefix keeps a sibling folder out: with HOME=/home/ana, /home/anabel/x
        // stays as it is.
        if (shown.rfind(prefix, 0) == 0) shown = "~/" + shown.substr(prefix.size());
    }
    if (Utf8Length(shown) <= width) return shown;
    const std::string name = std::filesystem::path(shown).filename().string();
    std::string folder = shown.substr(0, shown.size() - name.size());
    // Keep the end of the folder: it is the part that tells folders apart.
    while (!folder.empty() && Utf8Length("..." + folder + name) > width) {
        // Drops one whole character, its first byte here and its continuation bytes next. With
        // width 12, "~/Documents/a.pdf" ends as "...nts/a.pdf".
        folder.erase(0, 1);
        while (!folder.empty() && (static_cast<unsigned char>(folder[0]) & 0xC0) == 0x80) folder.erase(0, 1);
    }
    return "..." + folder + name;
}

}  // namespace velunis
