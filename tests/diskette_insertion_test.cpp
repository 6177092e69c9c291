// Putting diskettes into drive A: from a key script, the command line and the
// recorded drive-a: a name is one diskette on the shelf, a path is a folder of
// the user's, and no drive is, or holds, the machine folder. A refused
// diskette is said on standard error, A: stays as it was, the run goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "front/common/command_line.h"
#include "front/headless/headless_host.h"
#include "front/session/headless_session.h"
#include "harness.h"

namespace mivo::test {
namespace {

struct Insertion {
    std::string keys;  // MACHINE and OUTSIDE stand for those folders' paths
    bool accepted;
    std::string said;  // on standard error when refused
};

std::string withPaths(std::string s, const fs::path& machine, const fs::path& outside) {
    for (auto [word, path] : {std::pair{"MACHINE", machine}, std::pair{"OUTSIDE", outside}}) {
        for (auto p = s.find(word); p != std::string::npos; p = s.find(word))
            s.replace(p, std::string(word).size(), path.string());
    }
    return s;
}

TEST(DisketteInsertion, NamesAndPathsFromTheKeyScript) {
    // clang-format off
    const Insertion cases[] = {
        {"{A=dos}", true, ""},
        {"{A=OUTSIDE/user}", true, ""},
        {"{A=}", true, ""},
        {"{A=nosuch}", false, "no such diskette nosuch; the shelf holds app, blank1, blank2, dos, options"},
        {"{A=.}", false, "\".\" is not a diskette name; the shelf holds app, blank1, blank2, dos, options"},
        {"{A=..}", false, "\"..\" is not a diskette name; the shelf holds"},
        {"{A=MACHINE}", false, "is or holds the machine folder"},
        {"{A=MACHINE/}", false, "is or holds the machine folder"},
        {"{A=OUTSIDE}", false, "is or holds the machine folder"},
        {"{A=MACHINE/diskettes/..}", false, "is or holds the machine folder"},
        {"{A=MACHINE/diskettes/dos}", true, ""},
        {"{A=MACHINE/diskettes/dos/}", true, ""},
        {"{A=MACHINE/diskettes}", false, "is inside the machine folder"},
        {"{A=MACHINE/diskettes/}", false, "is inside the machine folder"},
        {"{A=MACHINE/C}", false, "is inside the machine folder"},
        {"{A=MACHINE/diskettes/options/UTIL}", false, "is inside the machine folder"},
        {"{A=OUTSIDE/missing}", false, "/missing does not exist"},
        {"{A=OUTSIDE/fifo}", false, "/fifo is a FIFO, not a folder or a diskette image"},
    };
    // clang-format on
    for (const Insertion& c : cases) {
        TempDir dir;
        fs::path m = dir / "m", outside = dir.path();
        fs::create_directories(dir / "user");
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
        ASSERT_EQ(runHeadless(m, "", {"vomem"}).status, 0);  // a new machine: the title run ends, options in A:
        std::string keys = withPaths(c.keys, m, outside);
        SCOPED_TRACE(keys);
        ::testing::internal::CaptureStderr();
        // The run goes on after the diskette: x is read at the title screen.
        RunResult r = runHeadless(m, keys + " x", {"vomem"});
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(r.trace.find("@key x"), std::string::npos) << r.trace;
        if (c.accepted) {
            EXPECT_EQ(said, "");
            EXPECT_NE(r.trace.find("@diskette A "), std::string::npos);
        } else {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_NE(r.trace.find("@diskette-error "), std::string::npos);
            EXPECT_EQ(readBytes(m / "drive-a"), "options\n");
        }
        // Nothing on the shelf or in the machine folder was touched.
        EXPECT_TRUE(fs::exists(m / "diskettes" / "dos" / "COMMAND.COM"));
    }
}

// What drive-a holds is only ever taken as a shelf name: a path written there
// (from inside the Mivo or by hand) leaves drive A: empty.
TEST(DisketteInsertion, RecordedDriveAIsNeverAPath) {
    // clang-format off
    const std::pair<std::string, bool> cases[] = {
        {"dos\n", true}, {"OUTSIDE\n", false}, {"../..\n", false},
        {"..\n", false}, {".\n", false},       {"dos/../../..\n", false},
    };
    // clang-format on
    for (const auto& [recorded, mounted] : cases) {
        TempDir dir;
        fs::path m = dir / "m";
        ASSERT_EQ(runHeadless(m, "", {"vomem"}).status, 0);
        std::string content = withPaths(recorded, m, dir.path());
        SCOPED_TRACE(content);
        writeBytes(m / "drive-a", content);
        HeadlessHost host(std::vector<Burst>{}, nullptr);
        Machine machine(host, MachineFolder(m));
        ::testing::internal::CaptureStderr();
        machine.mountRecordedDiskette();
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(machine.driveA.hasMedia(), mounted);
        if (mounted) {
            EXPECT_EQ(*machine.driveA.mediaPath(), m / "diskettes" / "dos");
        } else {
            EXPECT_NE(said.find("not a diskette on the shelf: drive A: is empty"), std::string::npos) << said;
        }
    }
}

// A drive from the command line is a folder or an image outside the machine
// folder, or a diskette on its shelf; anything else stops the run before
// power-on, with the reason, and the shelf is as it was.
TEST(DisketteInsertion, CommandLineDrivesAreDiskettesOutsideTheMachineFolder) {
    struct Case {
        std::string drive;
        int status;        // 3: taken, the run goes on to its first key wait
        std::string said;  // a piece of the error when refused
    };
    // clang-format off
    const Case cases[] = {
        {"A=OUTSIDE/user", 3, ""},
        {"A=MACHINE", 2, "is or holds the machine folder"},
        {"A=OUTSIDE", 2, "is or holds the machine folder"},
        {"C=MACHINE", 2, "is or holds the machine folder"},
        {"C=OUTSIDE/", 2, "is or holds the machine folder"},
        {"C=OUTSIDE/user", 3, ""},
        {"A=MACHINE/diskettes/blank1", 3, ""},
        {"A=MACHINE/diskettes", 2, "is inside the machine folder"},
        {"A=MACHINE/diskettes/options/UTIL", 2, "is inside the machine folder"},
        {"A=MACHINE/diskettes/../C", 2, "is inside the machine folder"},
        {"C=MACHINE/diskettes", 2, "is inside the machine folder"},
        {"C=MACHINE/C", 3, ""},
        {"A=OUTSIDE/missing", 2, "drive A: OUTSIDE/missing does not exist"},
        {"A=OUTSIDE/fifo", 2, "drive A: OUTSIDE/fifo is a FIFO, not a folder or a diskette image"},
        {"A=OUTSIDE/null", 2, "drive A: OUTSIDE/null is a device, not a folder or a diskette image"},
    };
    // clang-format on
    for (const Case& c : cases) {
        TempDir dir;
        fs::path m = dir / "m";
        fs::create_directories(dir / "user");
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
        if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0 && c.drive == "A=OUTSIDE/null")
            continue;  // making a device node needs root
        ASSERT_EQ(runHeadless(m, "", {"vomem"}).status, 0);
        std::string arg = withPaths(c.drive, m, dir.path());
        SCOPED_TRACE(arg);
        RunResult r = runHeadless(m, "", {"vomem", "--drive", arg});
        EXPECT_EQ(r.status, c.status) << r.error;
        if (c.status == 2) {
            EXPECT_NE(r.error.find(withPaths(c.said, m, dir.path())), std::string::npos) << r.error;
        }
        EXPECT_TRUE(fs::exists(m / "diskettes" / "dos" / "COMMAND.COM"));
    }
}

// --machine: a new folder is made only where its parent exists, and said in one line.
TEST(NewMachineFolder, MissingParentIsAnErrorAndANewFolderIsAnnounced) {
    TempDir dir;
    struct Case {
        fs::path machine;
        int status;
        std::string said;  // standard error
        std::string error;
    };
    fs::create_directories(dir / "old");
    // clang-format off
    const Case cases[] = {
        {dir / "no" / "such" / "parent" / "m", 2, "", "does not exist"},
        {dir / "new", 0, "mivo: made a new machine folder " + (dir / "new").string() + "\n", ""},
        {dir / "new2/", 0, "mivo: made a new machine folder " + (dir / "new2/").string() + "\n", ""},
        {dir / "new", 3, "", ""},  // made by the case before: its introduction waits
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine.string());
        Options o;
        std::string err;
        ASSERT_TRUE(parseCommandLine({"vomem", "--machine", c.machine.string(), "--keys", ""}, o, err));
        ::testing::internal::CaptureStderr();
        int status = runHeadlessSession(o, err);
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status) << err;
        EXPECT_EQ(said, c.said);
        if (!c.error.empty()) {
            EXPECT_NE(err.find(c.error), std::string::npos) << err;
        }
    }
    EXPECT_FALSE(fs::exists(dir / "no"));
}

}  // namespace
}  // namespace mivo::test
