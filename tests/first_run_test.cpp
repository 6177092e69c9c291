// The first run end to end, the wrong-machine screen and start-up's dispatch
// of unknown stage values.
#include <gtest/gtest.h>

#include "harness.h"

namespace mivo::test {
namespace {

TEST(FirstRun, WritesConfigBatchAndMarkerAndLeavesTheTitleScreen) {
    TempDir dir;
    fs::path m = dir / "m";
    RunResult r = runHeadless(m, "");
    ASSERT_EQ(r.status, 0) << r.error;
    // The 21 bytes that the trace line below reports: 18 for the text, 2 for the line end and 1
    // for the closing 0x1A.
    EXPECT_EQ(readBytes(m / "C" / "CONFIG.SYS"), "DEVICE=ZORORUR.COM\r\n\x1a");
    EXPECT_EQ(readBytes(m / "C" / "START.BAT").size(), 586u);
    EXPECT_EQ(readMarker(m), 1);
    expectGolden("title.dump", r.dump);
    // One search string spans four trace lines, so the events must stand next to each other in
    // this order: the marker first, then the two files, then the end.
    EXPECT_NE(r.trace.find("@marker 1\n@write C:config.sys 21\n@write C:START.BAT 586\n@end end\n"), std::string::npos);
}

// Each value is planted before the run, and the size of START.BAT tells which form was written: 6
// gives 42 bytes, 11 and 255 give 29, the others 586. Whatever the start value, the marker ends as
// 1.
TEST(FirstRun, UnknownMarkerValuesStartAFirstRunWithTheirOwnBatchForm) {
    struct Case {
        int marker;
        std::size_t batchBytes;
    };
    for (Case c : {Case{0, 586}, Case{6, 42}, Case{7, 586}, Case{10, 586}, Case{11, 29}, Case{255, 29}}) {
        SCOPED_TRACE(c.marker);
        TempDir dir;
        fs::path m = dir / "m";
        fs::create_directories(m);
        setMarker(m, c.marker);
        RunResult r = runHeadless(m, "");
        ASSERT_EQ(r.status, 0) << r.error;
        EXPECT_EQ(readBytes(m / "C" / "START.BAT").size(), c.batchBytes);
        EXPECT_EQ(readMarker(m), 1);
    }
}

TEST(FirstRun, WrongMachineShowsItsScreenAndTouchesNothing) {
    for (int model : {252, 254, 255}) {
        TempDir dir;
        fs::path m = dir / "m";
        fs::create_directories(m);
        // A value other than the 1 a first run leaves, so a marker rewritten by mistake would show
        // below.
        setMarker(m, 3);
        RunResult r = runHeadless(m, "", {"vomem", "--model", std::to_string(model)});
        ASSERT_EQ(r.status, 0) << r.error;
        EXPECT_EQ(readMarker(m), 3);
        EXPECT_FALSE(fs::exists(m / "C" / "START.BAT"));
        EXPECT_NE(r.trace.find("@pause 3000\n"), std::string::npos);
        EXPECT_NE(r.trace.find("This program is intended for Mivo only."), std::string::npos);
        // The screen is cleared after the pause; the line end of the run's end
        // leaves the cursor on row 2.
        EXPECT_EQ(r.dump.substr(0, r.dump.find('\n')), "mivo-screen 40x25 border=0 cursor=2,1 shown");
    }
}

// Status 2 stands for a machine that cannot be set up, here a file in place of the folder or a
// missing drive folder; status 1 for a key script that does not parse.
TEST(FirstRun, BadInputGetsAClearErrorAndTheRightStatus) {
    TempDir dir;
    writeBytes(dir / "file", "x");
    RunResult r = runHeadless(dir / "file", "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.error.find("not a folder"), std::string::npos);

    r = runHeadless(dir / "m", "<Nope>");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.error.find("unknown key"), std::string::npos);

    r = runHeadless(dir / "m", "", {"vomem", "--drive", "C=" + (dir / "missing").string()});
    EXPECT_EQ(r.status, 2);
}

TEST(FirstRun, MarkerFileOfAnotherLengthReadsItsFirstByteAndIsRewrittenWhole) {
    TempDir dir;
    fs::path m = dir / "m";
    // Eight bytes: the 7 and seven letters. The escape ends at 'g', which is no hex digit.
    writeBytes(m / "marker", std::string("\x07garbage", 8));
    RunResult r = runHeadless(m, "");
    ASSERT_EQ(r.status, 0);
    // Comparing the whole file, not readMarker's first byte, catches old bytes left behind the new
    // value.
    EXPECT_EQ(readBytes(m / "marker"), std::string("\x01", 1));
    EXPECT_EQ(readBytes(m / "C" / "START.BAT").size(), 586u);  // stage 7 gives the first-run form
}

}  // namespace
}  // namespace mivo::test
