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
#include "support/without_root.h"

namespace velunis {
namespace {

namespace fs = std::filesystem;

using ::velunis::testing::ReadAll;

// Puts real files, links, pipes and device nodes into a temporary folder, runs the output
// functions on them and then inspects the disk. A regular file that was replaced is told from one
// written in place by its inode number, and leftovers show up when the folder is listed. The
// fixture, and so the folder, is built anew for each test, so tests share no files and can reuse
// names. Cases that need root or mknod skip themselves where those are not available.
class OutputFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Only the named entries are in the folder: no temporary file was left.
    void ExpectFolderHolds(std::set<std::string> names) const {
        // A set, because directory iteration has no defined order. Subfolders are not entered, so
        // tests that write inside one count its entries separately.
        std::set<std::string> found;
        for (const auto& e : fs::directory_iterator(dir_.path())) found.insert(e.path().filename().string());
        EXPECT_EQ(found, names);
    }
    // A private device node (never the machine's own /dev); false where mknod is not allowed.
    bool MakeDevice(const std::string& name, unsigned minor) const {
        // Major 1 holds the Linux memory devices: minor 3 is the null device and minor 7 the full
        // one, whatever the node is called.
        return mknod(Path(name).c_str(), S_IFCHR | 0600, makedev(1, minor)) == 0;
    }
    velunis::testing::TempFolder dir_{"output"};
};

TEST_F(OutputFileTest, RegularFilesAreReplacedWholeKeepingTheirMode) {
    std::string error;
    ASSERT_TRUE(WriteOutputFile(Path("new.txt"), "first", error)) << error;
    EXPECT_EQ(ReadAll(Path("new.txt")), "first");
    // Differs from the 0644 a new file gets under the common umask 022, so finding it after the
    // second write shows the mode was carried over.
    chmod(Path("new.txt").c_str(), 0640);
    struct stat before {}, after {};
    stat(Path("new.txt").c_str(), &before);
    ASSERT_TRUE(WriteOutputFile(Path("new.txt"), "second, longer", error)) << error;
    stat(Path("new.txt").c_str(), &after);
    // A temporary file and the old one exist side by side until the rename, so their inode numbers
    // must differ; truncating and rewriting would keep the number.
    EXPECT_NE(before.st_ino, after.st_ino) << "written in place, not renamed over";
    EXPECT_EQ(ReadAll(Path("new.txt")), "second, longer");
    EXPECT_EQ(fs::status(Path("new.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(OutputCanBeRewritten(Path("new.txt")));
    // A name with nothing behind it counts as rewritable, and asking must not create it: the
    // folder check that follows would find it.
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

TEST_F(OutputFileTest, ALinksTargetIsReplacedWholeInItsOwnFolder) {
    fs::create_directories(Path("elsewhere"));
    std::ofstream(Path("elsewhere/target.txt")) << "old";
    fs::create_symlink(Path("elsewhere/target.txt"), Path("link.txt"));
    // A relative target is resolved from the link's own folder, so the write has to follow one
    // relative and one absolute hop.
    fs::create_symlink("link.txt", Path("link-to-link.txt"));
    struct stat before {}, after {};
    stat(Path("elsewhere/target.txt").c_str(), &before);
    std::string error;
    ASSERT_TRUE(WriteOutputFile(Path("link-to-link.txt"), "new", error)) << error;
    stat(Path("elsewhere/target.txt").c_str(), &after);
    // A new file renamed over the target: a failed write would have left it whole.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(ReadAll(Path("elsewhere/target.txt")), "new");
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_TRUE(fs::is_symlink(Path("link-to-link.txt")));
    ExpectFolderHolds({"elsewhere", "link.txt", "link-to-link.txt"});
    // A temporary file left beside the target would make this 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("elsewhere")), {}), 1);

    // A dangling link makes the file it names, and stands for it.
    fs::create_symlink("made.txt", Path("dangling.txt"));
    // Asked before the write, while there is no inode to compare: the answer has to come from the
    // name the link holds.
    EXPECT_TRUE(SameFile(Path("dangling.txt"), Path("made.txt")));
    EXPECT_FALSE(SameFile(Path("dangling.txt"), Path("other.txt")));
    ASSERT_TRUE(WriteOutputFile(Path("dangling.txt"), "made", error)) << error;
    EXPECT_EQ(ReadAll(Path("made.txt")), "made");
    EXPECT_TRUE(fs::is_symlink(Path("dangling.txt")));
}

TEST_F(OutputFileTest, NamesUpToTheLongestAFolderTakesAreWritten) {
    // 255 bytes is the usual Linux limit for one name, so a temporary name made by lengthening the
    // longest of these would be refused. The first write creates the file, the second replaces it.
    for (const size_t length : {200u, 247u, 248u, 251u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".txt";
        std::string error;
        EXPECT_TRUE(WriteOutputFile(Path(name), "first", error)) << length << ": " << error;
        EXPECT_TRUE(WriteOutputFile(Path(name), "second", error)) << length << ": " << error;
        EXPECT_EQ(ReadAll(Path(name)), "second") << length;
        fs::remove(Path(name));
    }
    ExpectFolderHolds({});
}

TEST_F(OutputFileTest, RootReplacingAUsersFileKeepsItsOwnerAndNoSpecialBits) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    std::ofstream(Path("users.txt")) << "old";
    ASSERT_EQ(chown(Path("users.txt").c_str(), testing::kNobody, testing::kNobody), 0);
    // Set after chown, which clears the set-user-ID and set-group-ID bits of an executable file on
    // Linux. 06775 is those two bits plus 0775.
    ASSERT_EQ(chmod(Path("users.txt").c_str(), 06775), 0);
    std::string error;
    ASSERT_TRUE(WriteOutputFile(Path("users.txt"), "new", error)) << error;
    struct stat info {};
    ASSERT_EQ(stat(Path("users.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, testing::kNobody);
    EXPECT_EQ(info.st_gid, testing::kNobody);
    // The mask keeps the special bits in view: a copied 06775 would fail here, where a mask of
    // 0777 would hide it.
    EXPECT_EQ(info.st_mode & 07777, 0775u);
    EXPECT_EQ(ReadAll(Path("users.txt")), "new");
}

TEST_F(OutputFileTest, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace) {
    fs::create_directories(Path("locked"));
    std::ofstream(Path("locked/mine.txt")) << "old";
    std::ofstream(Path("locked/theirs.txt")) << "theirs";
    chmod(Path("locked/theirs.txt").c_str(), 0444);
    // Root passes permission checks, so the writes run in a child without it; mine.txt changes
    // owner because a file still owned by root would not be writable there.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(Path("locked/mine.txt").c_str(), testing::kNobody, testing::kNobody), 0);
    }
    // Without write permission on the folder nothing can be created or renamed in it, so this
    // comes after the files are made.
    chmod(Path("locked").c_str(), 0555);
    // The return value tells which step failed: 1 for the write in place, 2 for the read-only file
    // or its message, 3 for the new file.
    const int status = testing::InChildWithoutRoot([this] {
        std::string error;
        if (!WriteOutputFile(Path("locked/mine.txt"), "new, longer", error)) return 1;
        // Neither a file it may not write nor a new one.
        if (WriteOutputFile(Path("locked/theirs.txt"), "x", error) ||
            error != Path("locked/theirs.txt") + ": Permission denied") {
            return 2;
        }
        if (WriteOutputFile(Path("locked/new.txt"), "x", error)) return 3;
        return 0;
    });
    // Write permission comes back so that the folder's contents can be deleted at cleanup.
    chmod(Path("locked").c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadAll(Path("locked/mine.txt")), "new, longer");
    EXPECT_EQ(ReadAll(Path("locked/theirs.txt")), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("locked")), {}), 2);
}

TEST_F(OutputFileTest, NewFilesTakeTheNextFreeNameAndReplaceNothing) {
    std::ofstream(Path("job.pdf")) << "earlier job";
    std::ofstream(Path("victim.txt")) << "victim";
    // Planted where the next name would go.
    fs::create_symlink(Path("victim.txt"), Path("job-2.pdf"));
    std::string made;
    std::string error;
    ASSERT_TRUE(WriteNewFile(dir_.string(), "job.pdf", "this job", made, error)) << error;
    // Numbering starts at 2, and a link occupies its name like a file: job.pdf and job-2.pdf are
    // taken, so 3 is next. Opening job-2.pdf through the link would have overwritten victim.txt.
    EXPECT_EQ(made, Path("job-3.pdf"));
    EXPECT_EQ(ReadAll(Path("job-3.pdf")), "this job");
    EXPECT_EQ(ReadAll(Path("job.pdf")), "earlier job");
    EXPECT_EQ(ReadAll(Path("victim.txt")), "victim");
    EXPECT_TRUE(fs::is_symlink(Path("job-2.pdf")));
    ExpectFolderHolds({"job.pdf", "job-2.pdf", "job-3.pdf", "victim.txt"});

    EXPECT_FALSE(WriteNewFile(Path("missing"), "job.pdf", "x", made, error));
    EXPECT_EQ(error, Path("missing/job.pdf") + ": No such file or directory");
}

TEST_F(OutputFileTest, MessagesShowControlCharactersOfAPathOnOneLine) {
    std::string error;
    EXPECT_FALSE(WriteOutputFile(Path("two\nlines/out.txt"), "x", error));
    EXPECT_EQ(error, Path("two\\nlines/out.txt") + ": No such file or directory");
    // The literal is split because a hex escape takes every hex digit after it, and the c would
    // become part of it.
    EXPECT_EQ(PathForMessage("a\tb\x01" "c/d e"), "a\\tb\\x01c/d e");
}

TEST_F(OutputFileTest, AFifoGetsTheBytesAndStaysAFifo) {
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(OutputCanBeRewritten(Path("fifo")));
    // Opening a FIFO for writing normally blocks until a reader opens it, so the reader needs its
    // own thread. A deferred task would start only at get(), after the write that waits for it.
    auto reader = std::async(std::launch::async, [this] { return ReadAll(Path("fifo")); });
    std::string error;
    ASSERT_TRUE(WriteOutputFile(Path("fifo"), "through the pipe", error)) << error;
    EXPECT_EQ(reader.get(), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    ExpectFolderHolds({"fifo"});
}

TEST_F(OutputFileTest, DevicesAreWrittenThroughAndNeverRemoved) {
    if (!MakeDevice("null", 3) || !MakeDevice("full", 7)) GTEST_SKIP() << "mknod is not allowed here";
    std::string error;
    EXPECT_TRUE(WriteOutputFile(Path("null"), "gone", error)) << error;
    EXPECT_FALSE(OutputCanBeRewritten(Path("null")));
    // The full device opens normally and refuses the bytes, so this failure arises while writing,
    // not while opening.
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
    // Three different reasons: a parent folder that does not exist, a target that is itself a
    // folder, and a regular file used as a folder.
    for (const Case& c : {Case{Path("missing/out.txt"), "No such file or directory"},
                          Case{Path("folder"), "Is a directory"},
                          Case{Path("kept.txt/below"), "Not a directory"}}) {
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
    EXPECT_TRUE(SameFile(Path("a.txt"), Path("hard.txt")));
    EXPECT_TRUE(SameFile(Path("a.txt"), Path("sub/../a.txt")));
    // With no inode on either side, the two spellings must be matched by folder and name.
    EXPECT_TRUE(SameFile(Path("new.txt"), Path("sub/../new.txt")));  // neither exists yet
    EXPECT_FALSE(SameFile(Path("a.txt"), Path("new.txt")));
    EXPECT_FALSE(SameFile(Path("a.txt"), Path("sub")));
    // Equal although the test creates no file of that name.
    EXPECT_TRUE(SameFile("-", "-"));
}

}  // namespace
}  // namespace velunis
