// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/compose_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace velunis {

namespace {

// Picks a cache folder from the environment, makes its missing levels one by one and names it in
// XCOMPOSECACHE until the destructor runs. Each level must be a real directory of the current
// user; lstat does not follow links, so a symbolic link is refused and the variable stays unset.
bool OwnDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

}  // namespace

ComposeCache::ComposeCache() {
    // Even an empty value counts as the user's own setting.
    if (std::getenv("XCOMPOSECACHE") != nullptr) return;
    std::string base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        return;
    }
    const std::string folder = base + "/velunis";
    const std::string compose = folder + "/compose";
    if (!OwnDirectory(base) || !OwnDirectory(folder) || !OwnDirectory(compose)) return;
    // Remembered so that the destructor removes only a variable set here.
    set_ = setenv("XCOMPOSECACHE", compose.c_str(), 0) == 0;
}

// The programs the shell window starts keep the user's own setting.
ComposeCache::~ComposeCache() {
    if (set_) unsetenv("XCOMPOSECACHE");
}

}  // namespace velunis
