// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/window/compose_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"

namespace velunis {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test, restoring it after.
class EnvVar {
public:
    // The old value is copied before the change, because setenv or unsetenv may invalidate the
    // pointer from getenv. had_ tells a variable that was unset from one that was set but empty; a
    // null value clears the variable.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value != nullptr) setenv(name, value, 1); else unsetenv(name);
    }
    ~EnvVar() {
        if (had_) setenv(name_, old_.c_str(), 1); else unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // The pointer is kept, not the text, so the name must outlive the object; the tests pass
    // literals.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// Gives an unset variable a text of its own, so it differs from an empty one.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? "(unset)" : v;
}

TEST(ComposeCacheTest, NamesTheUsersOwnFolderWhileItLives) {
    const testing::TempFolder folder("compose");
    const fs::path& home = folder.path();
    const EnvVar h("HOME", home.c_str());
    // Cleared first, since ComposeCache leaves a value that is already set alone, as the next test
    // shows.
    const EnvVar user_cache("XCOMPOSECACHE", nullptr);
    struct Case {
        const char* name;
        const char* xdg_cache_home;
        std::string expected;
    };
    const std::string xdg_dir = (home / "xdg").string();
    const Case cases[] = {
        {"home", nullptr, (home / ".cache/velunis/compose").string()},
        {"relative XDG_CACHE_HOME is ignored", "cache", (home / ".cache/velunis/compose").string()},
        {"XDG_CACHE_HOME", xdg_dir.c_str(), (home / "xdg/velunis/compose").string()},
    };
    for (const Case& c : cases) {
        const EnvVar xdg("XDG_CACHE_HOME", c.xdg_cache_home);
        {
            // The variable is set while this object lives and removed at the closing brace, so the
            // check after the block sees it unset.
            const ComposeCache cache;
            EXPECT_EQ(Env("XCOMPOSECACHE"), c.expected) << c.name;
            struct stat st{};
            ASSERT_EQ(stat(c.expected.c_str(), &st), 0) << c.name;
            EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.name;
            // The mask drops the file type bits; what remains must be access for the owner alone.
            EXPECT_EQ(st.st_mode & 0777, 0700u) << c.name;
        }
        EXPECT_EQ(Env("XCOMPOSECACHE"), "(unset)") << c.name << ": the shell's programs keep the user's setting";
    }
    // A file where the folder should be: no cache, nothing set.
    fs::remove_all(home / ".cache");
    // The parent folder is made again so that the plain file in place of velunis is the sole
    // obstacle.
    fs::create_directories(home / ".cache");
    { std::FILE* f = std::fopen((home / ".cache/velunis").c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    {
        const ComposeCache cache;
        EXPECT_EQ(Env("XCOMPOSECACHE"), "(unset)");
    }
}

TEST(ComposeCacheTest, TheUsersOwnSettingStays) {
    const EnvVar user_cache("XCOMPOSECACHE", "/somewhere/else");
    {
        const ComposeCache cache;
        EXPECT_EQ(Env("XCOMPOSECACHE"), "/somewhere/else");
    }
    EXPECT_EQ(Env("XCOMPOSECACHE"), "/somewhere/else");
}

}  // namespace
}  // namespace velunis
