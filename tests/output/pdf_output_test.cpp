// SPDX-License-Identifier: GPL-2.0-or-later
// The PDFs of a run's print jobs: one file rewritten after every job, or a
// new time-stamped file per job.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "output/pdf/pdf_output.h"
#include "output/pdf_reading.h"
#include "support/without_root.h"

namespace velunis {
namespace {

using testing::FindWord;
using testing::PdfWords;
using testing::ReadWholeFile;

// Feeds PdfJobWriter printer streams and reads the resulting PDFs back from disk. The tests that
// write PDFs each take a folder of their own from FreshFolder, which deletes what an earlier run
// left there, so page and file counts start from nothing. The string given to JobEnded is
// cumulative: a test appends the next job and passes the whole stream again, and the writer has to
// find where the new part begins. Checks on words come last in a test, because they need pdftotext
// and the test skips at that point without it.
std::string FreshFolder(const std::string& name) {
    const std::string folder = ::testing::TempDir() + "pdf_output_" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(PdfOutputTest, TimestampedNameHasDateAndTime) {
    // The literal 20 and six digits make an eight-digit date, then come six digits of time, as in
    // velunis-20260101-093000.pdf.
    EXPECT_TRUE(std::regex_match(TimestampedPdfName(), std::regex(R"(velunis-20\d{6}-\d{6}\.pdf)")))
        << TimestampedPdfName();
}

TEST(PdfOutputTest, OneFileHoldsEveryJobSoFarEachOnANewSheet) {
    const std::string path = FreshFolder("one") + "/jobs.pdf";
    PdfJobWriter writer = PdfJobWriter::OneFile(path);
    std::string printer = "first\r\n";
    std::string error;
    ASSERT_TRUE(writer.JobEnded(printer, error)) << error;
    EXPECT_EQ(writer.LastPdf(), path);
    const std::string after_first = ReadWholeFile(path);
    EXPECT_EQ(after_first.substr(0, 5), "%PDF-");

    // The second call passes "first" and "second" together, not just the new line.
    printer += "second\r\n";
    ASSERT_TRUE(writer.JobEnded(printer, error)) << error;
    // PageCount searches the raw bytes, so this holds even where pdftotext is missing.
    EXPECT_EQ(testing::PageCount(ReadWholeFile(path)), 2);
    const auto words = PdfWords(path);
    if (!words) GTEST_SKIP() << "pdftotext is not installed";
    const testing::PdfWord* first = FindWord(*words, "first");
    const testing::PdfWord* second = FindWord(*words, "second");
    // Both pointers are dereferenced below, so a missing word has to end the test here.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->page, 1);
    EXPECT_EQ(second->page, 2);
    // Equal heights on different pages show that the second job starts at the top of its sheet and
    // does not carry on below the first job's line.
    EXPECT_NEAR(second->y_min, first->y_min, 0.3);
}

// A job cut short inside a command does not swallow the start of the next.
TEST(PdfOutputTest, AJobCutInsideACommandLeavesTheNextWhole) {
    const std::string path = FreshFolder("cut") + "/jobs.pdf";
    PdfJobWriter writer = PdfJobWriter::OneFile(path);
    // Read as one unbroken stream, the ESC would take the "w" of the next job as its command byte,
    // and "whole" could not come out as a word.
    std::string printer = "cut\x1b";   // ESC with its command byte never sent
    std::string error;
    ASSERT_TRUE(writer.JobEnded(printer, error)) << error;
    printer += "whole\r\n";
    ASSERT_TRUE(writer.JobEnded(printer, error)) << error;
    const auto words = PdfWords(path);
    if (!words) GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_NE(FindWord(*words, "whole"), nullptr);
    EXPECT_EQ(FindWord(*words, "whole")->page, 2);
}

TEST(PdfOutputTest, PdfCarriesTitleDateAndProgramName) {
    const std::string path = FreshFolder("meta") + "/jobs.pdf";
    PdfJobWriter writer = PdfJobWriter::OneFile(path);
    std::string error;
    ASSERT_TRUE(writer.JobEnded("text\r\n", error)) << error;
    if (!testing::HaveTool("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
    const std::string info_path = path + ".info";
    // std::system gives back only an exit status, so the output of pdfinfo goes through a file
    // beside the PDF.
    ASSERT_EQ(std::system(("pdfinfo " + testing::Quoted(path) + " > " + testing::Quoted(info_path)).c_str()), 0);
    const std::string info = ReadWholeFile(info_path);
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Title:\s+Velunis: impressió del \d\d/\d\d/20\d\d \d\d:\d\d)")))
        << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Creator:\s+Velunis \d+\.\d+)"))) << info;
    // How pdfinfo writes the date can vary, so only some text followed by a year is required.
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(CreationDate:\s+\S.*20\d\d)"))) << info;
}

TEST(PdfOutputTest, FilePerJobHoldsOnlyThatJob) {
    const std::string folder = FreshFolder("each");
    PdfJobWriter writer = PdfJobWriter::FilePerJob(folder);
    std::string error;
    std::string printer = "first\r\n";
    ASSERT_TRUE(writer.JobEnded(printer, error)) << error;
    const std::string first = writer.LastPdf();
    // Nothing printed since: no new file.
    ASSERT_TRUE(writer.JobEnded(printer, error)) << error;
    // The stream has not grown since the last call, so JobEnded succeeds and LastPdf still names
    // the earlier file.
    EXPECT_EQ(writer.LastPdf(), first);
    printer += "second\r\n";
    ASSERT_TRUE(writer.JobEnded(printer, error)) << error;
    const std::string second = writer.LastPdf();

    // Both jobs may fall in the same second; neither file is overwritten.
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::path(first).parent_path(), std::filesystem::path(folder));
    // The -2 is optional: it appears when both jobs share a second, and is absent when the clock
    // ticks over between them.
    EXPECT_TRUE(std::regex_match(std::filesystem::path(second).filename().string(),
                                 std::regex(R"(velunis-\d{8}-\d{6}(-2)?\.pdf)")));
    // This count has to come before PdfWords, which leaves a .bbox.html file beside each PDF it
    // reads. Two entries also show that the call with nothing new wrote no file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);

    const auto first_words = PdfWords(first);
    const auto second_words = PdfWords(second);
    if (!first_words || !second_words) GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_NE(FindWord(*first_words, "first"), nullptr);
    EXPECT_EQ(FindWord(*first_words, "second"), nullptr);
    EXPECT_EQ(FindWord(*second_words, "first"), nullptr);
    EXPECT_NE(FindWord(*second_words, "second"), nullptr);
}

TEST(PdfOutputTest, ProcessesPrintingInTheSameSecondEachKeepTheirPdf) {
    const std::string folder = FreshFolder("concurrent");
    constexpr int kProcesses = 6;
    // Released together just after a second begins, so that every job's
    // time stamp is the same.
    int gate[2];
    // The pipe is a starting gate: nothing is ever written to it, and the children wait for its
    // end of file.
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Each child inherits the write end. Left open here, it would keep the pipe from
            // reaching end of file and the children would wait forever.
            close(gate[1]);
            char go = 0;
            // Blocks until the last write end closes, when read returns 0. A byte or an error
            // means the gate failed, told apart by exit code 3.
            if (read(gate[0], &go, 1) != 0) _exit(3);
            PdfJobWriter writer = PdfJobWriter::FilePerJob(folder);
            std::string error;
            // _exit leaves out the exit handlers and buffered output copied from the test process,
            // which would otherwise run or appear once more per child.
            _exit(writer.JobEnded("job" + std::to_string(i) + "\r\n", error) ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(gate[0]);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Sleeps to 20 ms past the next full second: at 0.300 into a second it waits 0.700 + 0.020.
    // The jobs then have nearly a whole second in which to share one time stamp.
    std::this_thread::sleep_for(std::chrono::seconds(1) - (now - std::chrono::floor<std::chrono::seconds>(now)) +
                                std::chrono::milliseconds(20));
    // The parent holds the last write end, so closing it releases all the children at once.
    close(gate[1]);
    // Every child must have finished before the folder is listed, or a PDF could be absent or half
    // written.
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::set<std::string> jobs;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
        const auto words = PdfWords(entry.path().string());
        if (!words) GTEST_SKIP() << "pdftotext is not installed";
        for (int i = 0; i < kProcesses; ++i) {
            if (FindWord(*words, "job" + std::to_string(i)) != nullptr) jobs.insert("job" + std::to_string(i));
        }
    }
    // Names and job texts are counted apart: a PDF overwritten by another process lowers both
    // counts, while a job printed into two files lowers only the second.
    EXPECT_EQ(names.size(), size_t{kProcesses}) << ::testing::PrintToString(names);
    EXPECT_EQ(jobs.size(), size_t{kProcesses});
    for (const std::string& name : names) {
        // Of six jobs in one second, one keeps the plain name and the other five take -2 to -6.
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(velunis-\d{8}-\d{6}(-[2-6])?\.pdf)"))) << name;
    }
}

TEST(PdfOutputTest, AFolderThatCannotBeSearchedIsAPrinterThatFails) {
    const std::string folder = FreshFolder("unsearchable");
    std::filesystem::create_directories(folder + "/documents");
    // Mode 0600 lacks the search bit, so no path inside the folder can be resolved, even by its
    // owner. Root is exempt from that check, hence the child without root.
    chmod((folder + "/documents").c_str(), 0600);
    const int status = testing::InChildWithoutRoot([&folder] {
        PdfJobWriter writer = PdfJobWriter::FilePerJob([&folder] { return folder + "/documents"; });
        std::string error;
        try {
            if (writer.JobEnded("text\r\n", error)) return 1;
        } catch (...) {
            // Codes keep the outcomes apart: 1 for a job wrongly reported as printed, 2 for an
            // exception, 3 for the wrong message. The failure must arrive as a false return with
            // an error text.
            return 2;
        }
        return error.starts_with(folder + "/documents/velunis-") && error.ends_with(": Permission denied") ? 0 : 3;
    });
    // Restored before the check, so that the next run's FreshFolder can clear the folder.
    chmod((folder + "/documents").c_str(), 0700);
    EXPECT_EQ(status, 0);
}

TEST(PdfOutputTest, UnwritablePdfIsReported) {
    // FreshFolder creates "bad" but not "missing" inside it, so the PDF has no folder to be
    // created in.
    PdfJobWriter writer = PdfJobWriter::OneFile(FreshFolder("bad") + "/missing/jobs.pdf");
    std::string error;
    EXPECT_FALSE(writer.JobEnded("text\r\n", error));
    EXPECT_NE(error.find("missing/jobs.pdf"), std::string::npos) << error;
}

}  // namespace
}  // namespace velunis
