// A mistake on the command line gets its one line and a pointer to the usage,
// not the whole usage text; --help still prints it all.
#include <gtest/gtest.h>

#include "harness.h"
#include "shell_run.h"

namespace mivo::test {
namespace {

TEST(UsageError, OneLineThenSeeHelp) {
    TempDir dir;
    const std::string mivo = shellQuoted(MIVO_BINARY);
    struct Case {
        std::string args;
        std::string line;  // the first line on standard error
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"--bogus", "mivo: unknown argument: --bogus"},
        {"vomem --keys", "mivo: --keys needs a value"},
        {"--model 300", "mivo: --model takes a number from 0 to 255"},
        {"vomem --keys '<NoSuchKey>'", ""},  // a bad key script: its own message
        {"--machine m --user-machine", "mivo: give --machine or --user-machine, not both"},
        {"--dump d.txt", "mivo: --dump, --trace, --png and --png-dir go with --keys or --keys-file"},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args);
        ShellResult r = runShell(mivo + " " + k.args, dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.empty()) << r.out;
        auto end = r.err.find('\n');
        ASSERT_NE(end, std::string::npos) << r.err;
        if (!k.line.empty()) {
            EXPECT_EQ(r.err.substr(0, end), k.line);
        }
        EXPECT_EQ(r.err.substr(end + 1), "see mivo --help\n");
    }
    ShellResult help = runShell(mivo + " --help", dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: mivo"), std::string::npos);
    EXPECT_NE(help.out.find("--png-dir"), std::string::npos);
    EXPECT_TRUE(help.err.empty());
}

}  // namespace
}  // namespace mivo::test
