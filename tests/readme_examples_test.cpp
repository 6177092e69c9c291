// The README's examples work as written: every command line of its `sh`
// blocks runs, in order, in one folder with mivo on the PATH, and ends with
// the exit status its "# exit N" comment gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "harness.h"
#include "shell_run.h"

namespace mivo::test {
namespace {

struct Example {
    int line = 0;  // in the README, from 1
    std::string command;
    int status = -1;  // -1: no "# exit N" comment
};

std::vector<Example> readmeExamples(const std::string& text) {
    static const std::regex exitComment(R"(#\s*exit\s+(\d+))");
    std::vector<Example> out;
    std::istringstream in(text);
    std::string line;
    bool inSh = false;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.starts_with("```")) {
            inSh = !inSh && line == "```sh";
            continue;
        }
        if (!inSh || line.find_first_not_of(' ') == std::string::npos) continue;
        Example e{n, line, -1};
        std::smatch m;
        if (std::regex_search(line, m, exitComment)) e.status = std::stoi(m[1]);
        out.push_back(e);
    }
    return out;
}

TEST(ReadmeExamples, EveryCommandLineEndsAsItsCommentSays) {
    const fs::path readme = fs::path(MIVO_TEST_DATA) / ".." / ".." / "README.md";
    std::vector<Example> examples = readmeExamples(readBytes(readme));
    ASSERT_FALSE(examples.empty()) << "no sh blocks found in " << readme;
    // Pictures need the console font; without it those lines are left out.
    const bool font =
        fs::exists(std::getenv("MIVO_FONT") ? std::getenv("MIVO_FONT") : "/usr/share/consolefonts/Uni2-VGA8.psf.gz");
    TempDir dir;
    const fs::path bin = fs::path(MIVO_BINARY).parent_path();
    for (const Example& e : examples) {
        SCOPED_TRACE("README.md:" + std::to_string(e.line) + ": " + e.command);
        ASSERT_NE(e.status, -1) << "the line has no \"# exit N\" comment";
        if (!font && e.command.find("--png") != std::string::npos) continue;
        ShellResult r = runShell(e.command, dir.path(), bin);
        EXPECT_EQ(r.status, e.status) << r.err;
    }
}

}  // namespace
}  // namespace mivo::test
