// SPDX-License-Identifier: GPL-2.0-or-later
// The headless runner's outputs and key scripts at their edges: files that
// are not regular files, failures, the same file named twice, bad scripts.
// It is velunis-headless, as scripts start it; a run with a PDF goes on in
// velunis.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include "support/files.h"

namespace velunis {
namespace {

namespace fs = std::filesystem;

// A print job that ends (the list, then a key past the VGA graph notice).
constexpr const char* kPrintJobKeys = "AX{Enter}IAX*X-1{Enter}O3CCI{Enter}";

using ::velunis::testing::ReadAll;

using ::velunis::testing::Quote;

// Searching resumes one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa". `word` must not be empty, since an empty string matches at every position.
size_t Count(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

class OutputsCliTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The unnamed stream closes at the end of its statement, so the script is complete on disk
    // before a run gets the path. Binary mode keeps the bytes exactly as given.
    std::string Keys(const std::string& name, const std::string& script) const {
        std::ofstream(Path(name), std::ios::binary) << script;
        return Path(name);
    }
    // False where the system refuses to create device nodes, which usually takes privileges;
    // callers then leave the device cases out.
    bool MakeDevice(const std::string& name, unsigned minor) const {
        return mknod(Path(name).c_str(), S_IFCHR | 0600, makedev(1, minor)) == 0;
    }
    // Runs velunis-headless --headless with `args` (already quoted), standard output
    // going where `stdout_to` sends it; stderr goes to err.txt.
    int Run(const std::string& args, const std::string& stdout_to = "> /dev/null") const {
        // `stdout_to` comes last because it may be a pipe: the redirections before it then still
        // belong to the runner and not to the command after the bar.
        const std::string command = Quote(VELUNIS_HEADLESS_BINARY) + " --headless " + args + " 2> " + Quote(Path("err.txt")) +
                                    " < /dev/null " + stdout_to;
        const int status = std::system(command.c_str());
        // -1 matches none of the statuses the tests expect, so an abnormal end can't pass for a
        // refusal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Each run truncates err.txt, so this holds the messages of the latest run only.
    std::string Errors() const { return ReadAll(Path("err.txt")); }
    velunis::testing::TempFolder dir_{"outputs"};
};

TEST_F(OutputsCliTest, TheSameFileTwiceIsRefusedBeforeAnythingRuns) {
    const std::string keys = Keys("keys.txt", "AX{Enter}");
    std::ofstream(Path("printer.prn")) << "old";
    fs::create_symlink(Path("printer.prn"), Path("link.pdf"));
    struct Case {
        std::string args;
        std::string message;
    };
    // The three cases are one path given twice, a symbolic link to the other file, and two
    // spellings of a file that doesn't exist yet. The last message names --screen-text first
    // although --screenshot comes first in the arguments.
    for (const Case& c :
         {Case{"--keys " + Quote(keys) + " --state " + Quote(keys), "--keys " + keys + " and --state " + keys},
          Case{"--printer " + Quote(Path("printer.prn")) + " --pdf " + Quote(Path("link.pdf")), "name the same file"},
          Case{"--screenshot " + Quote(Path("shot")) + " --screen-text " + Quote(Path("sub/../shot")),
               "--screen-text " + Path("sub/../shot") + " and --screenshot " + Path("shot")}}) {
        // sub/../shot resolves only while sub exists.
        fs::create_directories(Path("sub"));
        EXPECT_EQ(Run(c.args), 2) << c.args;
        EXPECT_NE(Errors().find(c.message), std::string::npos) << Errors();
    }
    // Unchanged contents show that the refusal came before any output was opened for writing.
    EXPECT_EQ(ReadAll(keys), "AX{Enter}");
    EXPECT_EQ(ReadAll(Path("printer.prn")), "old");
    EXPECT_FALSE(fs::exists(Path("shot")));
}

TEST_F(OutputsCliTest, EveryFailedOutputExitsTwoWithItsPathAndReason) {
    const std::string keys = Keys("keys.txt", kPrintJobKeys);
    struct Case {
        std::string option;
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {{"--state", Path("missing/state.json"), "No such file or directory"},
                               {"--screen-text", Path("."), "Is a directory"},
                               {"--pdf", Path("missing/jobs.pdf"), "No such file or directory"},
                               {"--printer", Path("missing/printer.prn"), "No such file or directory"}};
    // This device opens normally and fails on writing, unlike the paths above, which can't be
    // opened as files at all.
    const bool have_device = MakeDevice("full", 7);
    if (have_device) {
        for (const char* option : {"--screenshot", "--state", "--pdf", "--printer"}) {
            cases.push_back({option, Path("full"), "No space left on device"});
        }
    }
    for (const Case& c : cases) {
        EXPECT_EQ(Run("--keys " + Quote(keys) + " " + c.option + " " + Quote(c.path)), 2) << c.option << " " << c.path;
        EXPECT_NE(Errors().find(c.path + ": " + c.reason), std::string::npos) << c.option << ": " << Errors();
    }
    if (have_device) {
        // The node must still be a device: an output replaced by renaming a new file over it would
        // fail here.
        EXPECT_TRUE(fs::is_character_file(Path("full")));
    } else {
        // Skipping comes last so that the cases needing no device have been checked; a failure
        // among them still fails the test.
        GTEST_SKIP() << "mknod is not allowed here; the full device was not tried";
    }
}

TEST_F(OutputsCliTest, StreamsGetOneWholeFile) {
    const std::string keys = Keys("keys.txt", kPrintJobKeys + std::string("{Esc}{Tab}sSIN(X){Enter}IAX{Enter}"));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until someone reads it, so the reader must be started
    // before the run. It gets its end of file when the writer closes.
    auto reader = std::async(std::launch::async, [this] { return ReadAll(Path("fifo")); });
    EXPECT_EQ(Run("--keys " + Quote(keys) + " --pdf " + Quote(Path("fifo"))), 0) << Errors();
    const std::string pdf = reader.get();
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // A second marker would mean that the PDF had been sent more than once down the stream.
    EXPECT_EQ(Count(pdf, "%%EOF"), 1u);
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));

    // "-" is standard output, a pipe or a file alike.
    EXPECT_EQ(Run("--keys " + Quote(keys) + " --screen-text " + Quote(Path("screen.txt"))), 0) << Errors();
    EXPECT_EQ(Run("--keys " + Quote(keys) + " --screen-text -", "> " + Quote(Path("stdout.txt"))), 0) << Errors();
    // The shell returns the status of `cat` here, so the comparison of piped.txt below is what
    // checks the runner's output.
    EXPECT_EQ(Run("--keys " + Quote(keys) + " --screen-text -", "| cat > " + Quote(Path("piped.txt"))), 0);
    EXPECT_EQ(ReadAll(Path("stdout.txt")), ReadAll(Path("screen.txt")));
    EXPECT_EQ(ReadAll(Path("piped.txt")), ReadAll(Path("screen.txt")));
    // Keeps the two comparisons above from passing on empty files.
    EXPECT_GT(ReadAll(Path("screen.txt")).size(), 1000u);
}

TEST_F(OutputsCliTest, BadKeyScriptsExitTwoWithTheReason) {
    fs::create_directories(Path("folder"));
    struct Case {
        std::string keys;
        std::string message;
    };
    // Positions are line:column, from 1. The empty path is argument 3, after --headless and
    // --keys; the wait stands at 2:1, where its brace opens; the byte order mark takes up no
    // column, so {Bogus} is at 1:1.
    std::vector<Case> cases = {
        {"''", "argument 3: option --keys needs a path"},
        {Quote(Path("folder")), Path("folder") + ": cannot read the key script: it is a folder"},
        {Quote(Keys("wait.txt", "A\n{wait 86400001}X")), "wait.txt:2:1: wait longer than a day"},
        {Quote(Keys("bom.txt", "\xEF\xBB\xBF{Bogus}")), "bom.txt:1:1: unknown key name {Bogus}"},
    };
    // This device never reaches an end, so the limit has to act while reading.
    if (MakeDevice("zero", 5)) cases.push_back({Quote(Path("zero")), Path("zero") + ": the key script is larger than 64 MB"});
    for (const Case& c : cases) {
        EXPECT_EQ(Run("--keys " + c.keys), 2) << c.keys;
        EXPECT_NE(Errors().find(c.message), std::string::npos) << c.keys << ": " << Errors();
    }
    // The longest wait allowed: 24 * 60 * 60 * 1000 = 86400000 milliseconds, one less than the
    // refused script. The literal is split because A is a hexadecimal digit and would otherwise be
    // read as part of \xBF.
    EXPECT_EQ(Run("--keys " + Quote(Keys("ok.txt", "\xEF\xBB\xBF" "A{wait 86400000}X"))), 0) << Errors();
}

}  // namespace
}  // namespace velunis
