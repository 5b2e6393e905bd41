// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace velunis {

// X's input method reads the locale's Compose table, thousands of lines,
// each time a program opens its keyboard, which is most of the time before
// the window's first picture; given a cache folder, libX11 keeps the parsed
// table there and reads it back at once. For the life of this object, and
// unless the user names one (XCOMPOSECACHE), the folder is velunis/compose
// in the user's cache folder, made if missing and used only if it is the
// user's own directory.
class ComposeCache {
public:
    ComposeCache();
    ~ComposeCache();
    ComposeCache(const ComposeCache&) = delete;
    ComposeCache& operator=(const ComposeCache&) = delete;

private:
    bool set_ = false;
};

}  // namespace velunis
