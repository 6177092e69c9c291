// --user-machine: the machine folder in the user's data folder, found from
// the environment as the XDG base directories say, its parents made as needed.
#include "front/common/user_machine_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "harness.h"
#include "shell_run.h"

namespace mivo::test {
namespace {

// Sets (or, for null, unsets) an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserMachineFolder, FollowsXdgDataHomeElseTheHomeFolder) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"/data/u", "/home/u", "/data/u/mivo/machine"},
        {nullptr, "/home/u", "/home/u/.local/share/mivo/machine"},
        {"", "/home/u", "/home/u/.local/share/mivo/machine"},
        // A relative XDG_DATA_HOME is invalid and passed by.
        {"relative/data", "/home/u", "/home/u/.local/share/mivo/machine"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgDataHome ? c.xdgDataHome : "(unset)");
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        std::string error;
        auto folder = userMachineFolder(error);
        ASSERT_TRUE(folder) << error;
        EXPECT_EQ(folder->string(), c.expected);
    }
}

TEST(UserMachineFolder, MakesTheMissingParentsForTheUserAlone) {
    TempDir dir;
    const fs::path machine = dir / "data" / "mivo" / "machine";
    std::string error;
    ASSERT_TRUE(makeUserMachineParents(machine, error)) << error;
    EXPECT_TRUE(fs::is_directory(dir / "data" / "mivo"));
    EXPECT_FALSE(fs::exists(machine)) << "the machine folder itself is mivo's to make";
    struct stat st {};
    ASSERT_EQ(::stat((dir / "data" / "mivo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A second time finds them there.
    EXPECT_TRUE(makeUserMachineParents(machine, error)) << error;

    // A file where a folder should be is said.
    writeBytes(dir / "file", "x");
    EXPECT_FALSE(makeUserMachineParents(dir / "file" / "mivo" / "machine", error));
    EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
}

TEST(UserMachineFolder, ARunMakesItsMachineThere) {
    TempDir dir;
    const std::string mivo = shellQuoted(MIVO_BINARY);
    ShellResult r = runShell("XDG_DATA_HOME=" + shellQuoted((dir / "data").string()) + " " + mivo +
                                 " vomem --user-machine --keys '' --dump screen.txt",
                             dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(dir / "data" / "mivo" / "machine" / "diskettes"));
    EXPECT_NE(readBytes(dir / "screen.txt").find("Installation"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "mivo-machine")) << "nothing in the working folder";

    // With no home folder known, the run says so and stops.
    r = runShell("env -u XDG_DATA_HOME HOME=relative " + mivo + " vomem --user-machine --keys ''", dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no home folder"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace mivo::test
