// The hook a front-end sets to hear of each completed file replacement (the
// browser page saves the machine folder to its storage there): it is called
// once for each replacement that completed, with the new file already in
// place, and never for one that failed, was abandoned, or a stream write. A
// hook that says its save failed makes the write a failure DOS reports.
#include <gtest/gtest.h>

#include "devices/atomic_file.h"
#include "drives/disk_error.h"
#include "drives/drive.h"
#include "harness.h"

namespace mivo {
namespace {

using test::readBytes;
using test::TempDir;

// What the hook saw: one entry per call, the watched file's bytes then.
std::vector<std::string> g_seen;
std::filesystem::path g_watched;
bool g_saveWorks = true;

bool recordReplacement() {
    g_seen.push_back(readBytes(g_watched));
    return g_saveWorks;
}

struct ReplacementHook : ::testing::Test {
    TempDir dir;
    FaultQueue faults;
    Drive a{'A', &faults};
    void SetUp() override {
        g_seen.clear();
        g_saveWorks = true;
        std::filesystem::create_directories(dir / "disk");
        a.mount(dir / "disk", kDisketteCapacity);
        setReplacementHook(recordReplacement);
    }
    void TearDown() override { setReplacementHook(nullptr); }
};

TEST_F(ReplacementHook, EachCompletedReplacementIsHeardWithTheNewFileInPlace) {
    g_watched = dir / "disk" / "START.BAT";
    {
        FileWriter w = a.openWrite("START.BAT");
        w.write("ECHO ONE\r\n");
        EXPECT_TRUE(g_seen.empty());  // not while the file is being written
        w.close("\x1a");
    }
    std::string error;
    g_watched = dir / "whole.txt";
    ASSERT_TRUE(writeFileAtomically(dir / "whole.txt", "written whole", error)) << error;
    EXPECT_EQ(g_seen, (std::vector<std::string>{"ECHO ONE\r\n\x1a", "written whole"}));
}

TEST_F(ReplacementHook, FailedAbandonedAndStreamWritesAreNotHeard) {
    g_watched = dir / "disk" / "X.TXT";
    faults.add({'A', FileOp::Close, 70});
    {
        FileWriter w = a.openWrite("X.TXT");
        w.write("never");
        EXPECT_THROW(w.close(), DiskError);
    }
    {
        FileWriter w = a.openWrite("X.TXT");
        w.write("abandoned");
    }
    {
        AtomicFile f;
        std::string error;
        ASSERT_TRUE(f.open(dir / "y.txt", error)) << error;
        ASSERT_TRUE(f.write("abandoned", error)) << error;
    }
    {
        StreamWriter s = a.openStream("OUT.TXT", false);
        s.write("redirected\r\n");
    }
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(ReplacementHook, AFailedSaveIsADiskErrorOfTheWrite) {
    g_watched = dir / "disk" / "NOTE.TXT";
    g_saveWorks = false;
    {
        FileWriter w = a.openWrite("NOTE.TXT");
        w.write("kept nowhere");
        EXPECT_THROW(w.close(), DiskError);
    }
    std::string error;
    g_watched = dir / "whole.txt";
    EXPECT_FALSE(writeFileAtomically(dir / "whole.txt", "written whole", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(g_seen.size(), 2u);
}

}  // namespace
}  // namespace mivo
