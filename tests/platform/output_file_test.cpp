// SPDX-License-Identifier: GPL-2.0-or-later
// Output files: regular files replaced whole, everything else written
// through and left in place, every failure reported with its reason.
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include "support/files.h"

namespace velunis {
namespace {

namespace fs = std::filesystem;

using ::velunis::testing::ReadAll;

// Writes real files, links, pipes and device nodes in a temporary folder and checks what
// WriteOutputFile does to each kind. A test first puts a path into a known state, then writes to
// it, and finally looks at the content, the file type and the error text. Most tests end by
// listing the folder, which shows both that nothing was lost and that no extra file was left
// behind.
class OutputFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Only the named entries are in the folder: no temporary file was left.
    void ExpectFolderHolds(std::set<std::string> names) const {
        std::set<std::string> found;
        for (const auto& e : fs::directory_iterator(dir_.path())) found.insert(e.path().filename().string());
        EXPECT_EQ(found, names);
    }
    // A private device node (never the machine's own /dev); false where mknod is not allowed.
    bool MakeDevice(const std::string& name, unsigned minor) const {
        // Major number 1 is the Linux memory device group, where minor 3 is the null device and
        // minor 7 the one that is always full.
        return mknod(Path(name).c_str(), S_IFCHR | 0600, makedev(1, minor)) == 0;
    }
    velunis::testing::TempFolder dir_{"output"};
};

TEST_F(OutputFileTest, RegularFilesAreReplacedWholeKeepingTheirMode) {
    std::string error;
    ASSERT_TRUE(WriteOutputFile(Path("new.txt"), "first", error)) << error;
    EXPECT_EQ(ReadAll(Path("new.txt")), "first");
    // An unusual mode, so that finding it again after the second write shows it was carried over
    // rather than set by default.
    chmod(Path("new.txt").c_str(), 0640);
    struct stat before {}, after {};
    stat(Path("new.txt").c_str(), &before);
    ASSERT_TRUE(WriteOutputFile(Path("new.txt"), "second, longer", error)) << error;
    stat(Path("new.txt").c_str(), &after);
    // A rename brings in another inode, while writing in place would keep the old one.
    EXPECT_NE(before.st_ino, after.st_ino) << "written in place, not renamed over";
    EXPECT_EQ(ReadAll(Path("new.txt")), "second, longer");
    EXPECT_EQ(fs::status(Path("new.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(OutputCanBeRewritten(Path("new.txt")));
    EXPECT_TRUE(OutputCanBeRewritten(Path("not-yet.txt")));
    ExpectFolderHolds({"new.txt"});
}

TEST_F(OutputFileTest, ASymbolicLinkIsWrittenThroughAndStaysALink) {
    std::ofstream(Path("target.txt")) << "old";
    fs::create_symlink(Path("target.txt"), Path("link.txt"));
    std::string error;
    ASSERT_TRUE(WriteOutputFile(Path("link.txt"), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_EQ(ReadAll(Path("target.txt")), "new");
    ExpectFolderHolds({"link.txt", "target.txt"});
}

TEST_F(OutputFileTest, AFifoGetsTheBytesAndStaysAFifo) {
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(OutputCanBeRewritten(Path("fifo")));
    // Opening a FIFO for writing blocks until a reader opens it, so the reader needs its own
    // thread. A deferred task would start only at get(), after the write that waits for it.
    auto reader = std::async(std::launch::async, [this] { return ReadAll(Path("fifo")); });
    std::string error;
    ASSERT_TRUE(WriteOutputFile(Path("fifo"), "through the pipe", error)) << error;
    // The reader finishes at end of file, which comes only once the writer has closed its end.
    EXPECT_EQ(reader.get(), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    ExpectFolderHolds({"fifo"});
}

TEST_F(OutputFileTest, DevicesAreWrittenThroughAndNeverRemoved) {
    if (!MakeDevice("null", 3) || !MakeDevice("full", 7)) GTEST_SKIP() << "mknod is not allowed here";
    std::string error;
    EXPECT_TRUE(WriteOutputFile(Path("null"), "gone", error)) << error;
    EXPECT_FALSE(OutputCanBeRewritten(Path("null")));
    // The full device can be opened, but writing to it fails with ENOSPC, so this covers an error
    // that comes after a successful open.
    EXPECT_FALSE(WriteOutputFile(Path("full"), "no room", error));
    EXPECT_EQ(error, Path("full") + ": No space left on device");
    EXPECT_TRUE(fs::is_character_file(Path("null")));
    EXPECT_TRUE(fs::is_character_file(Path("full")));
    ExpectFolderHolds({"full", "null"});
}

TEST_F(OutputFileTest, FailuresNameThePathAndTheReasonAndLeaveNothing) {
    fs::create_directories(Path("folder"));
    std::ofstream(Path("kept.txt")) << "kept";
    struct Case {
        std::string path;
        std::string reason;
    };
    // In turn: the parent folder is absent, the path itself is a folder, and a regular file stands
    // where a folder is needed.
    for (const Case& c : {Case{Path("missing/out.txt"), "No such file or directory"},
                          Case{Path("folder"), "Is a directory"},
                          Case{Path("kept.txt/below"), "Not a directory"}}) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy a later
        // one.
        std::string error;
        EXPECT_FALSE(WriteOutputFile(c.path, "bytes", error)) << c.path;
        EXPECT_EQ(error, c.path + ": " + c.reason);
    }
    EXPECT_TRUE(fs::is_directory(Path("folder")));
    EXPECT_EQ(ReadAll(Path("kept.txt")), "kept");
    ExpectFolderHolds({"folder", "kept.txt"});
}

TEST_F(OutputFileTest, SameFileComparesDeviceAndInode) {
    std::ofstream(Path("a.txt")) << "a";
    fs::create_symlink(Path("a.txt"), Path("link.txt"));
    fs::create_hard_link(Path("a.txt"), Path("hard.txt"));
    fs::create_directories(Path("sub"));
    EXPECT_TRUE(SameFile(Path("a.txt"), Path("link.txt")));
    // Both names are equal entries for one inode, so resolving links in the paths would not show
    // the match.
    EXPECT_TRUE(SameFile(Path("a.txt"), Path("hard.txt")));
    EXPECT_TRUE(SameFile(Path("a.txt"), Path("sub/../a.txt")));
    // With no inode to compare, the match has to come from the location: sub/.. leads back to the
    // same folder, and the last name is equal.
    EXPECT_TRUE(SameFile(Path("new.txt"), Path("sub/../new.txt")));  // neither exists yet
    EXPECT_FALSE(SameFile(Path("a.txt"), Path("new.txt")));
    EXPECT_FALSE(SameFile(Path("a.txt"), Path("sub")));
    EXPECT_TRUE(SameFile("-", "-"));
}

}  // namespace
}  // namespace velunis
