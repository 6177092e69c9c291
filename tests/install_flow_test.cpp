// The application-diskette install flow, headless: the advice screen and its
// keys, the loading screen and the stage-4 hand-off, the stage-4 patch, the
// retry after an error, and Esc back to the main menu.
#include "app_install/install_flow.h"

#include <gtest/gtest.h>

#include "harness.h"
#include "screens/screens.h"

namespace mivo::test {
namespace {

// The subtraction is unsigned, so `s` may have at most 40 characters; a longer one would wrap to a
// huge length and make the string constructor throw.
std::string pad40(const std::string& s) { return s + std::string(40 - s.size(), ' '); }

// The search resumes one character after the start of each match, so overlapping matches count
// too.
std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// The new file up to its first 26.
std::string content(const fs::path& file) {
    // The bytes that pad the file after its end mark are left out of the comparison. Without a 26
    // in the file, `find` gives npos, the + 1 wraps to 0 and the result is empty, so a lost end
    // mark fails the test too.
    std::string s = readBytes(file);
    return s.substr(0, s.find('\x1a') + 1);
}

// These 32 bytes differ in length from the 164-byte and 47-byte batches that the hand-offs write,
// so a size check alone tells them apart.
const std::string kOldBatch = "ECHO OFF\r\nBREAK OFF\r\nVOMEM\r\n:\r\n\x1a";

// A machine folder at a given marker with a known START.BAT, and diskette folders beside it. `dir`
// must be declared before `m`, whose initializer uses it.
struct TestMachine {
    TempDir dir;
    fs::path m = dir / "m";
    explicit TestMachine(int marker) {
        fs::create_directories(m);
        // This also marks the folder as set up; without that a run would refuse the START.BAT put
        // in C/ next.
        setMarker(m, marker);
        writeBytes(m / "C" / "START.BAT", kOldBatch);
    }
    // Makes a diskette folder next to the machine folder and returns its path. With nullopt the
    // folder stays empty, which stands for a diskette without CONFIG.SYS; `fileName` lets a test
    // choose the host's spelling.
    fs::path diskette(const std::string& name, const std::optional<std::string>& config,
                      const std::string& fileName = "CONFIG.SYS") {
        fs::path d = dir / name;
        fs::create_directories(d);
        if (config) writeBytes(d / fileName, *config);
        return d;
    }
};

TEST(InstallAdvice, EscEndsTheRunWithNothingWritten) {
    TestMachine mc(3);
    StepRunResult r = runHeadlessFrom(mc.m, "<Esc>", Step{installAdvice});
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(readMarker(mc.m), 3);
    EXPECT_EQ(readBytes(mc.m / "C" / "START.BAT"), kOldBatch);
    EXPECT_EQ(r.trace.find("@write"), std::string::npos);
    EXPECT_EQ(r.trace.find("@marker"), std::string::npos);
    // The advice stays on the screen, moved up by the run's line end.
    EXPECT_EQ(dumpRow(r.dump, 22), pad40("Press space bar to install..."));
}

// With marker 3 the key on the advice screen leads to the hand-off: the stage becomes 4 and
// START.BAT is replaced, but nothing is patched in this run.
TEST(InstallAdvice, EveryOtherKeyLoadsAndHandsOffWithStageFour) {
    for (std::string key : {"<Space>", "x", "A", "<Enter>", "<F1>", "<PgDn>", "<Ctrl-Break>", "<lt>"}) {
        SCOPED_TRACE(key);
        TestMachine mc(3);
        StepRunResult r = runHeadlessFrom(mc.m, key, Step{installAdvice});
        EXPECT_EQ(r.status, 0) << r.error;
        EXPECT_EQ(readMarker(mc.m), 4);
        EXPECT_EQ(r.state.stage, 4);
        // The run reached stage 4 on its way and did not start there, so this stays 0 although
        // `stage` is now 4.
        EXPECT_EQ(r.state.enteredAsStage4, 0);
        std::string batch = readBytes(mc.m / "C" / "START.BAT");
        EXPECT_EQ(batch.size(), 164u);
        // The tail is 7 + 5 + 4 + 1 = 17 bytes. The end mark is the very last byte, so the batch
        // is not padded to a multiple of 128 as the patched CONFIG.SYS is.
        EXPECT_EQ(batch.substr(batch.size() - 17), "vomem\r\nCLS\r\nA:\r\n\x1a");
        // No key is read after the diagram: the hand-off follows at once.
        EXPECT_EQ(count(r.trace, "@wait"), 1u);
        // The order matters here: the marker is recorded before the batch is written, and the run
        // ends right after.
        EXPECT_NE(r.trace.find("@marker 4\n@write C:START.BAT 164\n@end end"), std::string::npos);
        if (key == "<Space>") expectGolden("install/loading.dump", r.dump);
    }
}

TEST(InstallAdvice, ScreenAtItsKeyWait) {
    TestMachine mc(3);
    StepRunResult r = runHeadlessFrom(mc.m, "", Step{installAdvice});
    // Status 3 means the keys ran out while the run was waiting for one; a run that comes to its
    // own end gives 0.
    EXPECT_EQ(r.status, 3);
    expectGolden("install/advice.dump", r.dump);
}

TEST(InstallStage4, ScreenAtThePatchPrompt) {
    TestMachine mc(4);
    fs::path app = mc.diskette("app", "FILES=10\r\n\x1a");
    RunResult r = runHeadless(mc.m, "", {"vomem", "--drive", "A=" + app.string()});
    EXPECT_EQ(r.status, 3);
    expectGolden("install/stage4.dump", r.dump);
}

// The old file already has a ZORORUR.COM line and a VIRTDRV.COM line, both near its end. The patch
// drops the two, puts one new ZORORUR.COM line at the top and keeps the other lines in order.
TEST(InstallStage4, OneKeyPatchesTheDisketteAndEndsWithMarkerFive) {
    TestMachine mc(4);
    // The host spelling of the file is kept; 25 lines, none lost.
    std::string old;
    for (int i = 1; i <= 25; ++i) old += "SET V" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    fs::path app = mc.diskette("app", old + "DEVICE=ZORORUR.COM\r\nDEVICE=VIRTDRV.COM 64\r\n\x1a", "config.sys");
    RunResult r = runHeadless(mc.m, "<F10>", {"vomem", "--drive", "A=" + app.string()});
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(content(app / "config.sys"), "DEVICE=ZORORUR.COM\r\n" + old + "\x1a");
    EXPECT_EQ(readBytes(app / "config.sys").size() % 128, 0u);
    // One entry means that neither a second file in another spelling nor a temporary file was left
    // beside config.sys.
    EXPECT_EQ(std::distance(fs::directory_iterator(app), fs::directory_iterator()), 1);
    EXPECT_EQ(readMarker(mc.m), 5);
    EXPECT_EQ(readBytes(mc.m / "C" / "START.BAT"), kOldBatch);
    // Marker 5 must come after the write, so that it is never recorded for a diskette that is not
    // yet patched.
    EXPECT_NE(r.trace.find("@key <F10>\n@write a:config.sys 384\n@marker 5\n@end end"), std::string::npos);
    EXPECT_EQ(count(r.trace, "@beep"), 0u);
    expectGolden("install/done.dump", r.dump);
}

TEST(InstallStage4, EscAtThePatchPromptGoesToTheMainMenu) {
    TestMachine mc(4);
    fs::path app = mc.diskette("app", "FILES=10\r\n\x1a");
    // Stopping before `completionScreen` runs keeps its drawing out of the dump, so the rows
    // checked below show the screen as Esc left it.
    StepRunResult r = runHeadlessFrom(mc.m, "<Esc>", Step{installStage4Entry},
                                      {"vomem", "--drive", "A=" + app.string()}, Step{completionScreen});
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.state.entryKey, 81);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(dumpRow(r.dump, row), pad40("")) << row;
    EXPECT_EQ(readBytes(app / "CONFIG.SYS"), "FILES=10\r\n\x1a");
    EXPECT_EQ(readMarker(mc.m), 4);
    EXPECT_EQ(r.trace.find("@write"), std::string::npos);
}

// The first space leaves the advice and the second answers the patch prompt. Since the marker is
// already 4, the advice goes on to the patch in the same run instead of writing START.BAT and
// ending, as it does with marker 3.
TEST(InstallStage4, FromTheMenuInAStageFourRunThereIsNoHandOff) {
    TestMachine mc(4);
    fs::path app = mc.diskette("app", "FILES=10\r\n\x1a");
    StepRunResult r =
        runHeadlessFrom(mc.m, "<Space> <Space>", Step{installAdvice}, {"vomem", "--drive", "A=" + app.string()});
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.state.enteredAsStage4, 0);
    EXPECT_EQ(readBytes(mc.m / "C" / "START.BAT"), kOldBatch);
    EXPECT_EQ(content(app / "CONFIG.SYS"), "DEVICE=ZORORUR.COM\r\nFILES=10\r\n\x1a");
    EXPECT_EQ(readMarker(mc.m), 5);
    // The patch prompt stood under the loading message and the menu-coloured diagram.
    std::string atPrompt = r.trace.substr(r.trace.find('\n', r.trace.rfind("@wait readKey")) + 1);
    EXPECT_EQ(dumpRow(atPrompt, 3), pad40("Loading Memory Options..Please wait..."));
    EXPECT_EQ(dumpRow(atPrompt, 23), pad40("Press space bar to continue..."));
}

// On this way through the menu a missing CONFIG.SYS is an error: none is created, and the run
// waits for another key, hence status 3.
TEST(InstallStage4, WithoutConfigFromTheMenuTheMessageTakesTwoRows) {
    TestMachine mc(4);
    fs::path app = mc.diskette("app", std::nullopt);
    StepRunResult r =
        runHeadlessFrom(mc.m, "<Space> <Space>", Step{installAdvice}, {"vomem", "--drive", "A=" + app.string()});
    EXPECT_EQ(r.status, 3);
    EXPECT_FALSE(fs::exists(app / "CONFIG.SYS"));
    expectGolden("install/error_two_rows.dump", r.dump);
}

// There are four waits: the advice, the patch prompt, and one after each of the two failures. The
// `{A=...}` tokens change the diskette just before the key that retries.
TEST(InstallStage4, ARetryBlanksTheOldMessageFirst) {
    TestMachine mc(4);
    fs::path none = mc.diskette("none", std::nullopt);
    fs::path locked = mc.diskette("locked", "FILES=10\r\n\x1a");
    // Taking the write permission from the folder, not from the file, is what makes the run see a
    // write-protected diskette.
    fs::permissions(locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::path good = mc.diskette("good", "FILES=10\r\n\x1a");
    // The two-row message, then a write-protected diskette, then one that works.
    StepRunResult r =
        runHeadlessFrom(mc.m, "<Space> <Space> {A=" + locked.string() + "}<Space> {A=" + good.string() + "}x",
                        Step{installAdvice}, {"vomem", "--drive", "A=" + none.string()});
    EXPECT_EQ(r.status, 0) << r.error;
    std::vector<std::string> waits;
    // The 14 skips "@wait readKey" and its line end, so each entry begins with the screen dumped
    // at that wait. It runs on to the end of the trace, and the rows are read from its first dump.
    for (auto p = r.trace.find("@wait readKey\n"); p != std::string::npos; p = r.trace.find("@wait readKey\n", p + 1))
        waits.push_back(r.trace.substr(p + 14));
    ASSERT_EQ(waits.size(), 4u);
    EXPECT_EQ(dumpRow(waits[2], 9), pad40("no \"EXPANDED MEMORY\" option found."));
    EXPECT_EQ(dumpRow(waits[3], 8), pad40("Remove write protect tab..."));
    // The first message took rows 8 and 9 and the second needs row 8 alone, so a leftover of the
    // first would show here.
    EXPECT_EQ(dumpRow(waits[3], 9), pad40(""));
    // After the patch succeeds, both the message rows and the prompt rows are blank.
    for (int row : {8, 9, 22, 23}) EXPECT_EQ(dumpRow(r.dump, row), pad40("")) << row;
    EXPECT_EQ(count(r.trace, "@beep"), 2u);
    EXPECT_EQ(readBytes(locked / "CONFIG.SYS"), "FILES=10\r\n\x1a");
    EXPECT_EQ(content(good / "CONFIG.SYS"), "DEVICE=ZORORUR.COM\r\nFILES=10\r\n\x1a");
    EXPECT_EQ(r.state.errorMessage, "");
    EXPECT_EQ(readMarker(mc.m), 5);
}

// Lines read from the first diskette must not survive into the retry. The second case would show
// them most plainly, as that diskette has no lines of its own.
TEST(InstallStage4, TwoAttemptsOnTwoDiskettesNeverMixTheirLines) {
    std::string first;
    for (int i = 1; i <= 22; ++i) first += "REM FIRST DISKETTE LINE " + std::to_string(i) + "\r\n";
    struct Case {
        const char* name;
        std::optional<std::string> second;
        // In these runs, which start at stage 4 and do not pass the menu, a diskette without
        // CONFIG.SYS gets a new one with just the device line.
        std::string expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"the second diskette has its own CONFIG.SYS", "FILES=20\r\nBUFFERS=9\r\n\x1a",
         "DEVICE=ZORORUR.COM\r\nFILES=20\r\nBUFFERS=9\r\n\x1a"},
        {"the second diskette has none", std::nullopt, "DEVICE=ZORORUR.COM\r\n\x1a"},
    };
    // clang-format on
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TestMachine mc(4);
        fs::path one = mc.diskette("one", first + "\x1a");
        fs::path two = mc.diskette("two", k.second);
        // The first attempt reads all of the first diskette, then fails as it writes.
        RunResult r = runHeadless(mc.m, "<Space> {A=" + two.string() + "}<Space>",
                                  {"vomem", "--drive", "A=" + one.string(), "--fault", "A:write:57"});
        EXPECT_EQ(r.status, 0) << r.error;
        EXPECT_EQ(readBytes(one / "CONFIG.SYS"), first + "\x1a");
        EXPECT_EQ(content(two / "CONFIG.SYS"), k.expected);
        EXPECT_EQ(readMarker(mc.m), 5);
    }
}

// Whole runs from start-up, through the completion screen and main menu.
TEST(InstallRuns, FromTheCompletionScreenToMarkerFourOrFive) {
    // One start-up run and what it must leave behind. `patched` tells whether the CONFIG.SYS in A:
    // gains the device line, and `batchBytes` is the size of the START.BAT that a hand-off writes.
    struct Row {
        const char* name;
        int marker;
        std::string keys;
        int markerAfter;
        std::optional<std::size_t> batchBytes;  // nullopt: C:START.BAT untouched
        bool patched;
        int status;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"stage 3: A, then space installs", 3, "a <Space>", 4, 164, false, 0},
        {"stage 3: A, then Esc on the advice ends the run", 3, "a <Esc>", 3, std::nullopt, false, 0},
        {"stage 4: one key patches", 4, "<Space>", 5, std::nullopt, true, 0},
        {"stage 4: Esc, A and two keys patch with no hand-off", 4, "<Esc> a <Space> <Space>", 5, std::nullopt, true, 0},
        {"stage 4: Esc, then Esc on the main menu hands off with stage 5", 4, "<Esc> <Esc>", 4, 47, false, 0},
        {"stage 4: Esc, A, Esc on the advice keeps marker 4", 4, "<Esc> A <Esc>", 4, std::nullopt, false, 0},
        {"stage 4: Esc waits at the main menu", 4, "<Esc>", 4, std::nullopt, false, 3},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TestMachine mc(r.marker);
        // The stage 3 rows have this diskette in A: as well, so the CONFIG.SYS check below also
        // proves that they leave it alone.
        fs::path app = mc.diskette("app", "FILES=10\r\n\x1a");
        RunResult res = runHeadless(mc.m, r.keys, {"vomem", "--drive", "A=" + app.string()});
        EXPECT_EQ(res.status, r.status) << res.error;
        EXPECT_EQ(readMarker(mc.m), r.markerAfter);
        std::string batch = readBytes(mc.m / "C" / "START.BAT");
        if (r.batchBytes) {
            EXPECT_EQ(batch.size(), *r.batchBytes);
        } else {
            EXPECT_EQ(batch, kOldBatch);
        }
        EXPECT_EQ(content(app / "CONFIG.SYS"),
                  r.patched ? "DEVICE=ZORORUR.COM\r\nFILES=10\r\n\x1a" : "FILES=10\r\n\x1a");
        // Status 3 alone would not say where the run waits; the text in row 23 shows that it is
        // the main menu and not the patch prompt.
        if (r.status == 3) {
            EXPECT_EQ(dumpRow(res.dump, 23), pad40("Press the ESC key to EXIT"));
        }
    }
}

}  // namespace
}  // namespace mivo::test
