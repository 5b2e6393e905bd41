#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

namespace velunis {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Quote(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Bad command lines and key scripts are refused before the program starts.
TEST(CommandLineTest, BadInputIsReportedWithItsPositionAndStatusTwo) {
    const fs::path out = fs::temp_directory_path() / ("velunis-cli-" + std::to_string(getpid()));
    fs::create_directories(out);
    std::ofstream(out / "bad.keys") << "ab\nc{Bogus}";
    struct Case {
        std::string args;
        std::string message;
    };
    for (const Case& c : {Case{"--bogus", "argument 1: unknown option --bogus"},
                          Case{"--adapter hercules", "unknown adapter 'hercules'"},
                          Case{"--headless --keys " + (out / "missing.keys").string(), "cannot read the key script"},
                          Case{"--headless --keys " + (out / "bad.keys").string(), "bad.keys:2:2: unknown key name {Bogus}"},
                          Case{"--pace -3", "bad pace"}}) {
        const std::string command = Quote(VELUNIS_BINARY) + " " + c.args + " > " + Quote((out / "err.txt").string()) + " 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.args;
        EXPECT_NE(ReadAll(out / "err.txt").find(c.message), std::string::npos) << c.args << ": " << ReadAll(out / "err.txt");
    }
    fs::remove_all(out);
}

}  // namespace
}  // namespace velunis
