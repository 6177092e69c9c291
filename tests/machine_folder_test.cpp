// The machine folder on the host: one mivo at a time uses it, and power-on
// never empties a folder that is not the machine's own C/.
#include "shelf/machine_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "child_process.h"
#include "harness.h"

namespace mivo::test {
namespace {

// A second mivo on a folder in use stops with exit 2 and names the process
// that has it; the lock ends with its process, even a killed one.
TEST(MachineFolderLock, ASecondRunIsRefusedUntilTheHolderEnds) {
    TempDir dir;
    const fs::path m = dir / "m";
    ASSERT_NE(runHeadless(m, "", {"vomem"}).status, 2);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = forkChild([&] {
        MachineFolder folder(m);
        std::string error;
        char locked = folder.lock(error) ? 'y' : 'n';
        if (::write(ready[1], &locked, 1) != 1) ::_exit(1);
        ::pause();  // until it is killed
    });
    char locked = 'n';
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 'y');
    RunResult refused = runHeadless(m, "", {"vomem"});
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.error.find("in use by mivo process " + std::to_string(holder)), std::string::npos)
        << refused.error;
    RunResult after = runHeadless(m, "", {"vomem"});
    EXPECT_NE(after.status, 2) << after.error;
}

// Hostile or foreign folders given as the machine folder. A refused one stops
// the run with exit 2 and a message naming what is wrong; nothing outside the
// machine and nothing mivo did not make is deleted either way.
TEST(MachineFolderLayout, PowerOnEmptiesOnlyTheMachinesOwnC) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& m, const fs::path& outside)> make;
        const char* mode;
        const char* refusal;  // a piece of the message, or nullptr: the run goes on
        bool marked;          // the folder carries mivo's mark afterwards
    };
    auto made = [](const fs::path& m) { ASSERT_NE(runHeadless(m, "<PowerOff>", {"boot"}).status, 2); };
    auto linkAt = [](const fs::path& link, const fs::path& to) {
        fs::remove_all(link);
        fs::create_symlink(to, link);
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"C is a link out", [&](auto& m, auto& out) { made(m), linkAt(m / "C", out); }, "boot",
         "C is not a folder inside it", true},
        {"C is a file", [&](auto& m, auto&) { made(m), fs::remove_all(m / "C"), writeBytes(m / "C", "x"); },
         "boot", "C is not a folder inside it", true},
        {"the shelf is a link out", [&](auto& m, auto& out) { made(m), linkAt(m / "diskettes", out); }, "vomem",
         "diskettes is not a folder inside it", true},
        {"a diskette is a link out", [&](auto& m, auto& out) { made(m), linkAt(m / "diskettes" / "mine", out); },
         "vomem", "diskette mine is a link", true},
        {"a foreign folder with files in C", [](auto& m, auto&) { writeBytes(m / "C" / "NOTES.TXT", "mine"); },
         "boot", "was not set up by mivo", false},
        {"a foreign folder with files in C, one run", [](auto& m, auto&) { writeBytes(m / "C" / "NOTES.TXT", "mine"); },
         "vomem", "was not set up by mivo", false},
        {"a foreign folder with an empty C", [](auto& m, auto&) { fs::create_directories(m / "C"); }, "boot",
         nullptr, true},
        {"a foreign folder without C", [](auto& m, auto&) { fs::create_directories(m); }, "boot", nullptr, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path m = dir / "m", outside = dir / "outside";
        writeBytes(outside / "KEEP.TXT", "kept");
        c.make(m, outside);
        const bool notes = fs::exists(m / "C" / "NOTES.TXT");
        RunResult r = runHeadless(m, "<PowerOff>", {c.mode});
        if (c.refusal) {
            EXPECT_EQ(r.status, 2);
            EXPECT_NE(r.error.find(c.refusal), std::string::npos) << r.error;
            EXPECT_NE(r.error.find(m.string()), std::string::npos) << r.error;
        } else {
            EXPECT_NE(r.status, 2) << r.error;
        }
        EXPECT_EQ(readBytes(outside / "KEEP.TXT"), "kept");
        if (notes) {
            EXPECT_EQ(readBytes(m / "C" / "NOTES.TXT"), "mine") << "a file mivo did not make was deleted";
        }
        EXPECT_EQ(fs::exists(m / ".mivo-machine"), c.marked);
    }
}

}  // namespace
}  // namespace mivo::test
