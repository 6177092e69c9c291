// The DOS drive layer: names, confinement, error kinds, faults and atomic
// replacement.
#include "drives/drive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_process.h"
#include "drives/dos_name.h"
#include "harness.h"
#include "shelf/machine_folder.h"

namespace mivo {
namespace {

using test::holdsTemporaryFile;
using test::kindOf;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

TEST(DosName, CanonicalNamesAndRejects) {
    EXPECT_EQ(canonicalDosName("config.sys"), "CONFIG.SYS");
    EXPECT_EQ(canonicalDosName("~MIVOTMP.$$$"), "~MIVOTMP.$$$");
    for (const char* bad : {"..", ".", "a.b.c", "toolongname.txt", "x?y", "a b", "", "name.text", ".sys"})
        EXPECT_EQ(canonicalDosName(bad), "") << bad;
    // NUL and control characters: a name cut at a NUL on the host must never be reached.
    for (std::string_view bad : {std::string_view("A\0B.TXT", 7), std::string_view("A.T\0", 4),
                                 std::string_view("\0", 1), std::string_view("A\x01.TXT"), std::string_view("A\tB"),
                                 std::string_view("X\x1f"), std::string_view("X\x7f")})
        EXPECT_EQ(canonicalDosName(bad), "") << bad.size();
    std::vector<std::string> parts;
    EXPECT_FALSE(splitDosPath(std::string_view("\\SUB\0\\A.TXT", 11), parts));
    EXPECT_TRUE(splitDosPath("\\optset\\optset.bat", parts));
    EXPECT_EQ(parts, (std::vector<std::string>{"OPTSET", "OPTSET.BAT"}));
    EXPECT_FALSE(splitDosPath("..\\..\\x", parts));
    EXPECT_TRUE(dosWildcardMatch("*.*", "CONFIG.SYS"));
    EXPECT_TRUE(dosWildcardMatch("CON?IG.*", "CONFIG.SYS"));
    EXPECT_FALSE(dosWildcardMatch("*.COM", "CONFIG.SYS"));
}

struct DriveFixture : ::testing::Test {
    TempDir dir;
    FaultQueue faults;
    Drive a{'A', &faults};
    void SetUp() override {
        std::filesystem::create_directories(dir / "disk");
        a.mount(dir / "disk", kDisketteCapacity);
    }
    void writeFile(const std::string& name, const std::string& content) {
        FileWriter w = a.openWrite(name);
        w.write(content);
        w.close();
    }
};

TEST_F(DriveFixture, NamesAreCaseInsensitiveAndAnExistingSpellingIsKept) {
    writeBytes(dir / "disk" / "config.sys", "old");
    EXPECT_TRUE(a.exists("CONFIG.SYS"));
    writeFile("Config.Sys", "new");
    EXPECT_EQ(readBytes(dir / "disk" / "config.sys"), "new");
    writeFile("fresh.txt", "x");
    EXPECT_TRUE(std::filesystem::exists(dir / "disk" / "FRESH.TXT"));
}

TEST_F(DriveFixture, NothingOutsideTheFolderIsReached) {
    writeBytes(dir / "secret.txt", "outside");
    std::filesystem::create_symlink(dir / "secret.txt", dir / "disk" / "LINK.TXT");
    EXPECT_EQ(kindOf([&] { a.openRead("LINK.TXT"); }), errkind::FileNotFound);
    EXPECT_EQ(kindOf([&] { a.openRead("..\\secret.txt"); }), errkind::FileNotFound);
    EXPECT_EQ(kindOf([&] { a.openWrite("..\\x.txt"); }), errkind::FileNotFound);
    for (const auto& e : a.list("\\")) EXPECT_NE(e.name, "LINK.TXT");
    EXPECT_EQ(readBytes(dir / "secret.txt"), "outside");
}

TEST_F(DriveFixture, ErrorKindsForNaturalConditions) {
    EXPECT_EQ(kindOf([&] { a.openRead("NONE.TXT"); }), errkind::FileNotFound);
    ::chmod((dir / "disk").c_str(), 0555);
    EXPECT_EQ(kindOf([&] { a.openWrite("X.TXT"); }), errkind::WriteProtected);
    ::chmod((dir / "disk").c_str(), 0755);
    writeBytes(dir / "disk" / "BIG.DAT", std::string(kDisketteCapacity - 512, 'b'));
    EXPECT_EQ(kindOf([&] { a.openWrite("X.TXT"); }), errkind::DiskFull);
    Drive none{'A', &faults};
    EXPECT_EQ(kindOf([&] { none.openRead("X.TXT"); }), errkind::NotReady);
    Drive gone{'A', &faults};
    gone.mount(dir / "missing", kDisketteCapacity);
    EXPECT_EQ(kindOf([&] { gone.openRead("X.TXT"); }), errkind::NotReady);
    writeBytes(dir / "afile", "x");
    Drive file{'A', &faults};
    file.mount(dir / "afile", kDisketteCapacity);
    EXPECT_EQ(kindOf([&] { file.openRead("X.TXT"); }), errkind::Media);
}

TEST_F(DriveFixture, ADiskThatFillsWhileWritingFailsTheWriteAndKeepsTheOldFile) {
    writeBytes(dir / "disk" / "KEEP.TXT", "old");
    // Two clusters free, and the one KEEP.TXT holds: 3,072 bytes for the new copy.
    writeBytes(dir / "disk" / "BIG.DAT", std::string(kDisketteCapacity - 3072, 'b'));
    FileWriter w = a.openWrite("KEEP.TXT");
    w.write(std::string(1000, 'x'));
    EXPECT_EQ(kindOf([&] { w.write(std::string(3000, 'y')); }), errkind::DiskFull);
    EXPECT_EQ(readBytes(dir / "disk" / "KEEP.TXT"), "old");
    EXPECT_FALSE(holdsTemporaryFile(dir / "disk"));
}

TEST_F(DriveFixture, FaultsFireFirstInOrderPerOperation) {
    writeBytes(dir / "disk" / "F.TXT", std::string(300, 'f'));
    faults.add({'A', FileOp::Read, errkind::Media});
    faults.add({'A', FileOp::ReadOpen, errkind::DeviceIo});
    faults.add({'A', FileOp::ReadOpen, errkind::NotReady});
    EXPECT_EQ(kindOf([&] { a.openRead("F.TXT"); }), errkind::DeviceIo);
    EXPECT_EQ(kindOf([&] { a.openRead("F.TXT"); }), errkind::NotReady);
    FileReader r = a.openRead("F.TXT");
    for (int i = 0; i < 128; ++i) r.get();  // the first record belongs to the open
    EXPECT_EQ(kindOf([&] { r.get(); }), errkind::Media);
    EXPECT_TRUE(faults.empty());
}

TEST_F(DriveFixture, AWriteFaultOrCloseFaultLeavesTheOldFileWhole) {
    writeBytes(dir / "disk" / "CONFIG.SYS", "old file\r\n");
    for (FileOp op : {FileOp::Write, FileOp::Close}) {
        faults.add({'A', op, errkind::DeviceIo});
        EXPECT_EQ(kindOf([&] { writeFile("config.sys", "new"); }), errkind::DeviceIo);
        EXPECT_EQ(readBytes(dir / "disk" / "CONFIG.SYS"), "old file\r\n");
        EXPECT_FALSE(holdsTemporaryFile(dir / "disk"));
    }
}

// A pid that no process has: a child's, once it has been reaped.
pid_t goneProcess() {
    pid_t pid = test::forkChild([] {});
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Temporary files left in a folder: those of a write that can no longer finish
// go at the next mount; another live run's file, and a user's file that only
// looks like one, stay. None of them is listed.
TEST_F(DriveFixture, OnlyStaleTemporaryFilesAreRemovedOnMount) {
    const std::string gone = std::to_string(goneProcess());
    const std::string live = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool lockedByALiveWriter;
        bool removed;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"~MIVOTMP.$$$", false, true},                  // the fixed name of earlier versions
        {"~MIVOTMP." + gone + ".a1B2c3", false, true},  // its process is gone
        {"~MIVOTMP." + live + ".a1B2c3", false, false}, // its process still runs
        {"~MIVOTMP." + gone + ".d4E5f6", true, false},  // a process of another pid space writes it
        {"~MIVOTMP." + gone + ".toolong", false, false},// not a name mivo makes
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "disk" / c.name;
        writeBytes(file, "torn");
        int held = c.lockedByALiveWriter ? ::open(file.c_str(), O_RDONLY) : -1;
        if (held >= 0) {
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
        }
        EXPECT_TRUE(a.list("\\").empty());
        a.mount(dir / "disk", kDisketteCapacity);
        EXPECT_EQ(std::filesystem::exists(file), !c.removed);
        if (held >= 0) ::close(held);
        std::filesystem::remove(file);
    }
}

// What a killed save leaves beside a diskette image or a machine file: only a
// name mivo makes, of a process that is gone and holds no lock, is removed
// (when the image is mounted, when the machine folder is prepared). A
// user's file of a like name stays.
TEST(Leftovers, OnlyMivosOwnOfAGoneProcessAreRemoved) {
    const std::string gone = std::to_string(goneProcess());
    const std::string live = std::to_string(::getppid());
    struct Case {
        bool besideImage;  // else in the machine folder
        std::string name;
        bool lockedByALiveWriter;
        bool removed;
    };
    const std::vector<Case> cases = {
        {true, ".ledger.img.backup", false, false},
        {true, ".ledger.img.mivo-" + gone + ".a1B2c3", false, true},
        {true, ".ledger.img.mivo-" + live + ".a1B2c3", false, false},
        {true, ".ledger.img.mivo-" + gone + ".d4E5f6", true, false},
        {true, ".ledger.img.a1B2c3", false, false},  // the form of earlier versions: anyone's
        {true, ".other.img.mivo-" + gone + ".a1B2c3", false, false},
        {false, ".printer.txt.backup", false, false},
        {false, ".marker.backup", false, false},
        {false, ".printer.txt.mivo-" + gone + ".a1B2c3", false, true},
        {false, ".drive-a.mivo-" + gone + ".a1B2c3", false, true},
        {false, ".drive-a.mivo-" + live + ".a1B2c3", false, false},
        {false, ".mivo-lock.a1B2c3", false, true},  // earlier versions', beside mivo's own hidden file
        {false, ".mivo-machine.a1B2c3", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto m = dir / "m";
        std::string error;
        if (c.besideImage) {
            test::writeImage(dir / "ledger.img", disk_image::FatImage::blank());
        } else {
            MachineFolder made(m);
            ASSERT_TRUE(made.prepare({}, "", false, error)) << error;
        }
        const auto file = (c.besideImage ? dir.path() : m) / c.name;
        writeBytes(file, "kept?");
        int held = c.lockedByALiveWriter ? ::open(file.c_str(), O_RDONLY) : -1;
        if (held >= 0) {
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
        }
        if (c.besideImage) {
            Drive a{'A', nullptr};
            ASSERT_TRUE(a.insertDiskette(dir / "ledger.img", error)) << error;
        } else {
            MachineFolder again(m);
            ASSERT_TRUE(again.prepare({}, "", false, error)) << error;
        }
        EXPECT_EQ(std::filesystem::exists(file), !c.removed);
        if (held >= 0) ::close(held);
    }
}

// Two runs writing into one folder at once: each write has a temporary file of
// its own, and a mount by the other run leaves a write in progress alone.
TEST_F(DriveFixture, WritesInProgressAreTheirOwnAndSurviveAnotherMount) {
    Drive other{'A', nullptr};
    other.mount(dir / "disk", kDisketteCapacity);
    FileWriter first = a.openWrite("FIRST.TXT");
    FileWriter second = other.openWrite("SECOND.TXT");
    first.write("first ");
    second.write("second ");
    Drive third{'A', nullptr};
    third.mount(dir / "disk", kDisketteCapacity);
    first.write("done");
    second.write("done");
    first.close();
    second.close();
    EXPECT_EQ(readBytes(dir / "disk" / "FIRST.TXT"), "first done");
    EXPECT_EQ(readBytes(dir / "disk" / "SECOND.TXT"), "second done");
    EXPECT_FALSE(holdsTemporaryFile(dir / "disk"));
}

}  // namespace
}  // namespace mivo
