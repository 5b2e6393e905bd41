// SPDX-License-Identifier: GPL-2.0-or-later
// Where a run's print jobs go: the documents folder of a window run, the
// notice of the PDF's place, and a job's PDF made as soon as its bytes are sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app/desktop/documents_folder.h"
#include "output/pdf_reading.h"
#include "support/headless_run.h"

namespace velunis {
namespace {

namespace fs = std::filesystem;
using testing::FindWord;
using testing::PdfWords;
using testing::ReadWholeFile;

// A home folder of the test's own, with HOME and XDG_CONFIG_HOME pointing
// into it for the test's lifetime.
class FakeHome : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        home_ = fs::path(::testing::TempDir()) / ("velunis_home_" + std::to_string(getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_ / ".config");
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        fs::remove_all(home_);
    }
    void NameDocumentsFolder(const std::string& relative) {
        std::ofstream(home_ / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/" << relative << "\"\n";
    }
    static bool HaveXdgUserDir() { return std::system("command -v xdg-user-dir > /dev/null 2>&1") == 0; }

    fs::path home_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FakeHome, DocumentsFolderIsTheUsersElseHome) {
    // No documents folder named, or named but missing: the home folder.
    EXPECT_EQ(DocumentsFolder(), home_.string());
    NameDocumentsFolder("Documents");
    EXPECT_EQ(DocumentsFolder(), home_.string());
    if (!HaveXdgUserDir()) GTEST_SKIP() << "xdg-user-dir is not installed";
    fs::create_directories(home_ / "Documents");
    EXPECT_EQ(DocumentsFolder(), (home_ / "Documents").string());
}

TEST_F(FakeHome, WithoutHomeTheFolderIsStillNamedInFull) {
    unsetenv("HOME");
    const std::string folder = DocumentsFolder();
    // The account's home, or the current folder: a place the message can name.
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::path(folder).is_absolute()) << folder;
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
    const std::string shown = ShownPath(folder + "/velunis-20240102-030405.pdf", 70);
    EXPECT_NE(shown.find('/'), std::string::npos) << shown;
}

TEST_F(FakeHome, ShownPathAbbreviatesHomeAndKeepsTheFileName) {
    const std::string name = "velunis-20261224-223000.pdf";
    struct Case {
        std::string path;
        size_t width;
        std::string shown;
    };
    for (const Case& c : {Case{(home_ / "Documents" / name).string(), 70, "~/Documents/" + name},
                          Case{"/srv/class/" + name, 70, "/srv/class/" + name},
                          // The end of the folder is kept, as much as fits.
                          Case{(home_ / "Documents" / name).string(), 34, "...nts/" + name},
                          Case{(home_ / "Documents" / name).string(), 30, "..." + name},
                          Case{"/a/" + name, 10, "..." + name}}) {
        EXPECT_EQ(ShownPath(c.path, c.width), c.shown) << c.path << " in " << c.width;
    }
}

// A window run (on the in-memory front-end) without --printer or --pdf.
testing::HeadlessRun RunAsWindow(const std::string& keys, const std::vector<std::string>& tail) {
    testing::HeadlessRun run;
    RunOptions options = ParseCommandLine(tail);
    options.window = true;
    options.run_shell = false;
    run.frontend = std::make_unique<HeadlessFrontend>(ParseKeyScript(keys));
    run.platform = std::make_unique<Platform>(*run.frontend, PlatformOptionsOf(options));
    run.v = std::make_unique<Velunis>(*run.platform);
    RunOn(*run.v, options, JobPdfsOf, run.error);
    return run;
}

// The window's job goes to a PDF, so VGA asks for the graph copy too; the
// job's PDF is whole once the copy is sent, and the prompt line says where
// it is until a key.
TEST_F(FakeHome, WindowJobGoesToTheDocumentsFolderAndSaysWhere) {
    if (!HaveXdgUserDir()) GTEST_SKIP() << "xdg-user-dir is not installed";
    NameDocumentsFolder("Documents");
    fs::create_directories(home_ / "Documents");
    auto run = RunAsWindow("AX*X-1{Enter}IS", {});
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(home_ / "Documents")) pdfs.push_back(entry.path());
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string name = pdfs[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(velunis-\d{8}-\d{6}\.pdf)"))) << name;
    const std::string notice = "Imprès a ~/Documents/" + name;
    EXPECT_EQ(run.TextAt(30, 1, static_cast<int>(notice.size()) - 1), notice);   // è is one cell
    const std::string pdf = ReadWholeFile(pdfs[0].string());
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);

    auto after_key = RunAsWindow("AX*X-1{Enter}ISx", {});
    EXPECT_EQ(after_key.TextAt(30, 1, 39), "Menú anterior, Imprimir, altres Opcions");
}

// A job that goes to a PDF only takes the VGA and EGA screens at their own
// resolution, below the function texts and the study's result line; with a
// printer port in the run the copy stays the CGA one.
TEST_F(FakeHome, PdfJobsCopyTheWideScreensWithTheResult) {
    if (!testing::HaveTool("pdfimages") || !testing::HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
    struct Case {
        const char* tail;
        const char* image;   // pdfimages' width and height of the copy
    };
    for (const Case& c : {Case{"", "640   480"}, Case{"E", "640   352"}}) {
        const std::string path = (home_ / (std::string("job") + c.tail + ".pdf")).string();
        std::vector<std::string> args{"--pdf", path};
        if (*c.tail != '\0') args.insert(args.begin(), c.tail);
        auto run = testing::RunScript("AX^2{Enter}O90{Enter}2{Enter}IS", args);
        EXPECT_EQ(run.State()["CalcStatus"], 0) << c.tail;
        const auto words = PdfWords(path);
        ASSERT_TRUE(words);
        const testing::PdfWord* integral = FindWord(*words, "Integral");
        ASSERT_NE(integral, nullptr) << c.tail;
        const testing::PdfWord* total = FindWord(*words, "2.6667");
        ASSERT_NE(total, nullptr) << c.tail;
        EXPECT_NEAR(total->y_min, integral->y_min, 0.5);
        EXPECT_LT(FindWord(*words, "X^2")->y_min, integral->y_min);
        const std::string list = path + ".images";
        ASSERT_EQ(std::system(("pdfimages -list " + testing::Quoted(path) + " > " + testing::Quoted(list)).c_str()), 0);
        EXPECT_NE(ReadWholeFile(list).find(c.image), std::string::npos) << ReadWholeFile(list);
    }
    const std::string printer = (home_ / "printer.escp").string();
    auto with_printer = testing::RunScript("AX^2{Enter}O90{Enter}2{Enter}I",
                                           {"--printer", printer, "--pdf", (home_ / "both.pdf").string()});
    EXPECT_EQ(with_printer.TextAt(30, 1, 38), "Opció imprimir pantalla només mode CGA");
}

// In CGA the job waits at the graph copy's question; a run that ends there
// (the window closed) still leaves the job's text in the PDF.
TEST_F(FakeHome, RunEndingInsideAJobKeepsWhatWasSent) {
    const std::string path = (home_ / "jobs.pdf").string();
    auto run = testing::RunScript("AX*X-1{Enter}I", {"C", "--pdf", path});
    EXPECT_EQ(run.TextAt(9, 28, 27), "IMPRESSIO DE LA GRAFICA !!!");
    ASSERT_TRUE(fs::exists(path));
    const auto words = PdfWords(path);
    if (!words) GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_NE(FindWord(*words, "X*X-1"), nullptr);
}

}  // namespace
}  // namespace velunis
