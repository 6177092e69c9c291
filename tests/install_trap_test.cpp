// The disk-error trap: its rule table as a pure decision, and every row of it
// reached through --fault (and through the natural conditions of a diskette)
// in headless runs that check the screen, the diskette and the marker.
#include <gtest/gtest.h>

#include <optional>

#include "app_install/disk_error_trap.h"
#include "app_install/install_flow.h"
#include "drives/disk_image/image_file.h"
#include "harness.h"
#include "screens/screens.h"

namespace mivo::test {
namespace {

using enum FailingOperation;

// The screen is 40 columns wide. "DOS backup not inserted...or" takes 28 characters and the run of
// 12 spaces fills the row, so the rest starts at the first column of the next row. Changing the
// number of spaces shifts the second half.
const std::string kRule1 = "DOS backup not inserted...or            no \"EXPANDED MEMORY\" option found.";
const std::string kRule3 = "Disk Not Ready...    Close drive door.";
// This is exactly 40 characters long, so it fills row 8 to its last column. One more character
// would spill onto row 9, which the tests expect blank, and would make the count in pad40
// negative.
const std::string kRule4 = "Bad Diskette...   cannot install option.";
const std::string kRule5 = "Remove write protect tab...";
// Also exactly 40 characters as it stands, without a closing period.
const std::string kRule6 = "Diskette Full...   cannot install option";
const std::string kRule7 = "Cannot Read Diskette...";

struct DecisionRow {
    int kind;
    FailingOperation op;
    // 1 when the run itself began at stage 4, 0 when the install was reached through the menu. In
    // this table it changes the outcome for one pair alone, kind 53 at the reading-open: 0 gives
    // rule 1 and its error screen, 1 gives rule 2 and goes on to write.
    int enteredAsStage4;
    TrapOutcome outcome;
    // 0 stands for a decision taken by no numbered rule, as in the rows outside a patch attempt.
    int rule;
    // An empty optional expects a decision that carries no message at all, which differs from one
    // carrying an empty string.
    std::optional<std::string> message;
};

// The same kind lands on different rules depending on the operation. Kind 70, for example, is rule
// 5 at the writing-open, rule 9 at the reading-open and rule 8 while C:config.sys is being
// created. A change to the order in which the rules are tried shows up here first.
TEST(TrapRules, DecideByKindOperationAndEntry) {
    using O = TrapOutcome;
    // clang-format off
    const std::vector<DecisionRow> rows = {
        {53, ReadingOpen, 0, O::ErrorScreen, 1, kRule1},
        {53, ReadingOpen, 1, O::ResumeWriting, 2, std::nullopt},
        {71, ReadingOpen, 0, O::ErrorScreen, 3, kRule3},
        {71, WritingOpen, 1, O::ErrorScreen, 3, kRule3},
        {72, ReadingOpen, 1, O::ErrorScreen, 4, kRule4},
        {72, WritingOpen, 0, O::ErrorScreen, 4, kRule4},
        {70, WritingOpen, 1, O::ErrorScreen, 5, kRule5},
        {61, WritingOpen, 0, O::ErrorScreen, 6, kRule6},
        {57, ReadingOpen, 1, O::ErrorScreen, 7, kRule7},
        {57, WritingOpen, 0, O::ErrorScreen, 7, kRule7},
        // Rule 8: creating C:config.sys, whatever the kind.
        {53, CreatingBootConfig, 0, O::RebootScreen, 8, std::nullopt},
        {61, CreatingBootConfig, 0, O::RebootScreen, 8, std::nullopt},
        {70, CreatingBootConfig, 1, O::RebootScreen, 8, std::nullopt},
        {71, CreatingBootConfig, 0, O::RebootScreen, 8, std::nullopt},
        // Rule 9: everything else during a patch attempt, with no message.
        {53, WritingOpen, 0, O::ErrorScreen, 9, std::nullopt},
        {70, ReadingOpen, 0, O::ErrorScreen, 9, std::nullopt},
        {61, ReadingOpen, 1, O::ErrorScreen, 9, std::nullopt},
        {71, OtherPatchStep, 1, O::ErrorScreen, 9, std::nullopt},
        {61, OtherPatchStep, 0, O::ErrorScreen, 9, std::nullopt},
        {57, OtherPatchStep, 1, O::ErrorScreen, 9, std::nullopt},
        {53, OtherPatchStep, 1, O::ErrorScreen, 9, std::nullopt},
        {5, ReadingOpen, 1, O::ErrorScreen, 9, std::nullopt},  // a kind no rule names
        // Outside a patch attempt: the run ends after a message and a key.
        {71, OutsidePatch, 0, O::FailureScreen, 0, std::nullopt},
        {53, OutsidePatch, 1, O::FailureScreen, 0, std::nullopt},
        {61, OutsidePatch, 0, O::FailureScreen, 0, std::nullopt},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << r.kind << " op " << static_cast<int>(r.op) << " stage4 " << r.enteredAsStage4);
        // The extra parentheses around the expected value are needed: the preprocessor does not
        // treat braces as grouping, so the commas inside them would otherwise split it into
        // several macro arguments.
        EXPECT_EQ(decideTrap(r.kind, r.op, r.enteredAsStage4), (TrapDecision{r.outcome, r.rule, r.message}));
    }
    // 74 is one full row of 40 plus the 34 characters of the second half, so this catches a lost
    // or added space in the padding.
    EXPECT_EQ(kRule1.size(), 74u);
}

// During a patch attempt only the two opens have operations of their own, and a later read, write
// or close counts as another patch step. Outside one, the write-open of config.sys on drive C is
// singled out, with its name matched in either case. A different file, drive or operation there
// falls to OutsidePatch.
TEST(TrapRules, FailuresBelongToTheOperationsTheTrapTellsApart) {
    struct Row {
        DiskError error;
        // The error alone does not settle the class: a write-open of config.sys on A with kind 70
        // is WritingOpen when this is true and OutsidePatch when it is false.
        bool patchAttempt;
        FailingOperation expected;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {{53, FileOp::ReadOpen, 'A', "CONFIG.SYS"}, true, ReadingOpen},
        {{70, FileOp::WriteOpen, 'A', "config.sys"}, true, WritingOpen},
        {{57, FileOp::Read, 'A', "CONFIG.SYS"}, true, OtherPatchStep},
        {{61, FileOp::Write, 'A', "config.sys"}, true, OtherPatchStep},
        {{71, FileOp::Close, 'A', "CONFIG.SYS"}, true, OtherPatchStep},
        {{70, FileOp::WriteOpen, 'C', "config.sys"}, false, CreatingBootConfig},
        {{70, FileOp::WriteOpen, 'C', "CONFIG.SYS"}, false, CreatingBootConfig},
        {{61, FileOp::Write, 'C', "config.sys"}, false, OutsidePatch},
        {{72, FileOp::Close, 'C', "config.sys"}, false, OutsidePatch},
        {{70, FileOp::WriteOpen, 'C', "START.BAT"}, false, OutsidePatch},
        {{70, FileOp::WriteOpen, 'A', "config.sys"}, false, OutsidePatch},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.error.name + " " + fileOpName(r.error.op) + " " + r.error.drive);
        EXPECT_EQ(classifyFailure(r.error, r.patchAttempt), r.expected);
    }
    // The wording depends on the direction of the operation and on the drive letter. Neither the
    // kind nor the file name appears in it.
    EXPECT_EQ(outsideFailureMessage({61, FileOp::Write, 'C', "START.BAT"}), "Cannot write to drive C:...");
    EXPECT_EQ(outsideFailureMessage({72, FileOp::ReadOpen, 'A', "X"}), "Cannot read drive A:...");
}

// ---- Through --fault, in headless runs

std::string pad40(const std::string& s) { return s + std::string(40 - s.size(), ' '); }

// Lines of an old CONFIG.SYS longer than one 128-byte record.
std::string bigConfig() {
    std::string s;
    for (int i = 1; i <= 12; ++i) s += "SET VARIABLE" + std::to_string(i) + "=SOME VALUE\r\n";
    return s + "DEVICE=VIRTDRV.COM 64\r\n\x1a";
}

enum class Disk { Config, BigConfig, NoConfig, NoDiskette };

struct FaultRow {
    const char* name;
    int rule;
    bool menuEntered;  // through installAdvice and the menu entry in a stage-4 run
    Disk disk;
    // Each entry becomes one --fault argument of the form drive:operation:kind, so
    // "A:read-open:71" makes opening a file for reading on A fail with kind 71.
    std::vector<std::string> faults;
    // Expected text of the two message rows before padding to 40 columns. An empty string expects
    // a blank row, as for rule 9, which has no message.
    std::string row8, row9;
};

// The search resumes one character after each hit, so overlapping matches would count separately.
// "@beep" cannot overlap itself, so for the traces this is the plain number of beeps.
std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// Each row starts from a fresh stage-4 machine with a host folder as drive A. Whatever step fails,
// the program must beep once, show the rule's screen and wait at the prompt again, with the old
// file and the marker as they were.
TEST(TrapThroughFaults, EveryRuleOfAPatchAttemptShowsItsScreenAndKeepsTheDiskette) {
    // The part of the rule 1 message past column 40. The 12 padding spaces of the full string are
    // restored on row 8 by pad40.
    const std::string rule1Row9 = "no \"EXPANDED MEMORY\" option found.";
    // clang-format off
    const std::vector<FaultRow> rows = {
        {"rule 1: no CONFIG.SYS, entered from the menu", 1, true, Disk::Config, {"A:read-open:53"},
         "DOS backup not inserted...or", rule1Row9},
        {"rule 3 at the reading-open", 3, false, Disk::Config, {"A:read-open:71"}, kRule3, ""},
        {"rule 3 at the writing-open", 3, true, Disk::Config, {"A:write-open:71"}, kRule3, ""},
        {"rule 4 at the reading-open", 4, false, Disk::Config, {"A:read-open:72"}, kRule4, ""},
        {"rule 4 at the writing-open", 4, false, Disk::Config, {"A:write-open:72"}, kRule4, ""},
        {"rule 5", 5, false, Disk::Config, {"A:write-open:70"}, kRule5, ""},
        {"rule 6", 6, true, Disk::Config, {"A:write-open:61"}, kRule6, ""},
        {"rule 7 at the reading-open", 7, false, Disk::Config, {"A:read-open:57"}, kRule7, ""},
        {"rule 7 at the writing-open", 7, false, Disk::Config, {"A:write-open:57"}, kRule7, ""},
        {"rule 9: write protection at the reading-open", 9, false, Disk::Config, {"A:read-open:70"}, "", ""},
        {"rule 9: not found at the writing-open", 9, false, Disk::Config, {"A:write-open:53"}, "", ""},
        {"rule 9: a read after the first record", 9, false, Disk::BigConfig, {"A:read:57"}, "", ""},
        {"rule 9: not ready while a line is written", 9, true, Disk::Config, {"A:write:71"}, "", ""},
        {"rule 9: full while a line is written", 9, false, Disk::BigConfig, {"A:write:61"}, "", ""},
        {"rule 9: the reading's close", 9, false, Disk::Config, {"A:close:72"}, "", ""},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        fs::path m = stageFourMachine(dir), app = dir / "app";
        // The short file is 31 bytes and fits in a single record, so the row with a fault after
        // the first record needs the long one.
        std::string old = r.disk == Disk::BigConfig ? bigConfig() : "FILES=10\r\nDEVICE=ZORORUR.COM\r\n\x1a";
        writeBytes(app / "CONFIG.SYS", old);
        std::vector<std::string> args = {"vomem", "--drive", "A=" + app.string()};
        for (const auto& f : r.faults) args.insert(args.end(), {"--fault", f});
        // The menu route begins at installAdvice and needs two bursts of one space each, while a
        // plain run at marker 4 is already at the diskette prompt and needs one. The route also
        // decides whether a missing CONFIG.SYS meets rule 1 or rule 2.
        RunResult res = r.menuEntered ? runHeadlessFrom(m, "<Space> <Space>", Step{installAdvice}, args)
                                      : runHeadless(m, "<Space>", args);
        EXPECT_EQ(res.status, 3) << res.error;  // back at the patch prompt, waiting
        // Whole rows are compared, padded with blanks, so text left over from an earlier screen
        // fails the test too.
        EXPECT_EQ(dumpRow(res.dump, 8), pad40(r.row8));
        EXPECT_EQ(dumpRow(res.dump, 9), pad40(r.row9));
        EXPECT_EQ(dumpRow(res.dump, 22), pad40("Press \"Esc\" to exit"));
        EXPECT_EQ(dumpRow(res.dump, 23), pad40("Press space bar to continue..."));
        // Row 3 lies outside the message area and still shows the heading of the route taken.
        EXPECT_EQ(dumpRow(res.dump, 3), pad40(r.menuEntered ? "Loading Memory Options..Please wait..."
                                                            : "Insert your application diskette."));
        // One beep means that the trap fired once. Rule 9 beeps as well, although it shows no
        // message.
        EXPECT_EQ(count(res.trace, "@beep"), 1u);
        EXPECT_EQ(readBytes(app / "CONFIG.SYS"), old);
        // CONFIG.SYS must be the folder's single entry, so neither a temporary file nor a second
        // copy under another spelling may stay behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(app), fs::directory_iterator()), 1);
        // The marker stays at 4, so the next start offers the patch again.
        EXPECT_EQ(readMarker(m), 4);
    }
}

// A missing file must lead to the same result whether it is really absent or reported so by the
// fault. The folder is empty in both passes, so the new file can hold nothing but the driver line.
TEST(TrapThroughFaults, Rule2WritesTheDriverLineAloneWithNoErrorScreen) {
    for (bool withFault : {false, true}) {
        SCOPED_TRACE(withFault ? "through --fault" : "a diskette without CONFIG.SYS");
        TempDir dir;
        fs::path m = stageFourMachine(dir), app = dir / "app";
        fs::create_directories(app);
        std::vector<std::string> args = {"vomem", "--drive", "A=" + app.string()};
        if (withFault) args.insert(args.end(), {"--fault", "A:read-open:53"});
        RunResult res = runHeadless(m, "<Space>", args);
        EXPECT_EQ(res.status, 0) << res.error;
        EXPECT_EQ(count(res.trace, "@beep"), 0u);
        // The two trace lines must be adjacent and in this order: the marker may move to 5 only
        // once the record has been written. The other way round, an interrupted run would count as
        // patched without its driver line.
        EXPECT_NE(res.trace.find("@write a:config.sys 128\n@marker 5\n"), std::string::npos);
        std::string file = readBytes(app / "CONFIG.SYS");
        // The text is compared up to and including the end mark, 21 bytes, and what fills the rest
        // of the record is left open. Were the mark missing, npos + 1 would wrap to 0 and the
        // comparison would fail against an empty string.
        EXPECT_EQ(file.substr(0, file.find('\x1a') + 1), "DEVICE=ZORORUR.COM\r\n\x1a");
        EXPECT_EQ(file.size(), 128u);
        EXPECT_EQ(readMarker(m), 5);
    }
}

// The first fault takes rule 2 and resumes at the writing-open, where the second one strikes. The
// trap must still be in force after a resume, and it must report the new failure, rule 5, instead
// of the earlier one.
TEST(TrapThroughFaults, Rule2ThenAFailingWriteShowsThatFailure) {
    TempDir dir;
    fs::path m = stageFourMachine(dir), app = dir / "app";
    fs::create_directories(app);
    RunResult res = runHeadless(
        m, "<Space>",
        {"vomem", "--drive", "A=" + app.string(), "--fault", "A:read-open:53", "--fault", "A:write-open:70"});
    EXPECT_EQ(res.status, 3);
    EXPECT_EQ(dumpRow(res.dump, 8), pad40(kRule5));
    // No old file existed, so a refused write must not leave an empty or partial one.
    EXPECT_FALSE(fs::exists(app / "CONFIG.SYS"));
    EXPECT_EQ(readMarker(m), 4);
}

// Diskettes that fill up or are full or protected by themselves, with no fault injected.
TEST(TrapThroughFaults, NaturalConditionsOfTheDisketteMeetTheSameRules) {
    // Four of these make 1,004 bytes. The driver line adds 20, which gives 1,024, exactly one
    // cluster, so the lines themselves still fit and the failure comes at the close.
    const std::string quarter = "REM " + std::string(245, 'q') + "\r\n";  // 251 bytes
    struct Row {
        const char* name;
        std::string config;
        // Clusters of 1,024 bytes taken by a second file. Together with those of CONFIG.SYS they
        // come to 354 in the three filling rows: 352 + 2, 353 + 1 and 354 + 0. Zero means that no
        // filler is written.
        std::uintmax_t fillerClusters;
        bool protect;
        // Blank when the space runs out after the new file was opened, since that is rule 9. A
        // failure at the open itself shows its own message.
        std::string row8;
    };
    // clang-format off
    const std::vector<Row> rows = {
        // No cluster free: the new file's lines (2,060 bytes) do not fit the two the old one holds.
        {"fills while lines are written", std::string(2034, 'x').insert(0, "REM ") + "\r\n", 352, false, ""},
        // The lines fit the old file's one cluster exactly; the 26 and its record do not.
        {"fills at the close", quarter + quarter + quarter + quarter, 353, false, ""},
        // An empty CONFIG.SYS holds no cluster to write the new one into.
        {"no free cluster for the new file", "", 354, false, kRule6},
        {"write-protected folder", "FILES=10\r\n", 0, true, kRule5},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        fs::path m = stageFourMachine(dir), app = dir / "app";
        writeBytes(app / "CONFIG.SYS", r.config);
        if (r.fillerClusters) writeBytes(app / "FILLER.BIN", std::string(r.fillerClusters * 1024, 'f'));
        // Only the write bits are taken away, and only after the files are in place, since nothing
        // could be created in the folder afterwards.
        if (r.protect)
            fs::permissions(app, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        RunResult res = runHeadless(m, "<Space>", {"vomem", "--drive", "A=" + app.string()});
        EXPECT_EQ(res.status, 3) << res.error;
        EXPECT_EQ(dumpRow(res.dump, 8), pad40(r.row8));
        EXPECT_EQ(count(res.trace, "@beep"), 1u);
        EXPECT_EQ(readBytes(app / "CONFIG.SYS"), r.config);
        // The filler makes a plain count of entries unsuitable here, so leftovers of the
        // replacement are looked for directly.
        EXPECT_FALSE(holdsTemporaryFile(app));
        EXPECT_EQ(readMarker(m), 4);
    }
}

// The same patch attempts on a diskette image: each shows the screen the
// folder shows, and a refused patch leaves the image byte for byte.
TEST(TrapThroughFaults, AnImageMeetsTheSameRulesAsAFolder) {
    struct Row {
        const char* name;
        std::vector<std::string> faults;
        // The defaults let a row name just its leading fields. A row with no fault and both flags
        // false is the one successful patch.
        bool protect = false;
        bool full = false;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"not ready at the reading-open", {"A:read-open:71"}},
        {"write-protected at the writing-open", {"A:write-open:70"}},
        {"full while a line is written", {"A:write:61"}},
        {"the writing's close", {"A:close:72"}},
        {"a write-protected image file", {}, true},
        {"no free cluster for the new file", {}, false, true},
        {"the patch itself", {}},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        fs::path folder = dir / "app", image = dir / "app.img";
        disk_image::FatImage img = disk_image::FatImage::blank();
        // On a full diskette the old file must be empty: even a short one would own a cluster that
        // the new file could use.
        const std::string config = r.full ? "" : "FILES=10\r\nDEVICE=VIRTDRV.COM 64\r\n\x1a";
        writeBytes(folder / "CONFIG.SYS", config);
        img.writeFile("CONFIG.SYS", config);
        if (r.full) {
            writeBytes(folder / "FILLER.BIN", std::string(354 * 1024, 'f'));
            img.writeFile("FILLER.BIN", std::string(354 * 1024, 'f'));
        }
        // The image has to reach the host before its write permission is removed below.
        test::writeImage(image, img);
        auto perms = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if (r.protect) {
            fs::permissions(folder, perms, fs::perm_options::remove);
            fs::permissions(image, perms, fs::perm_options::remove);
        }
        // Filled in loop order: index 0 is the run on the folder, index 1 the run on the image.
        std::vector<RunResult> runs;
        for (const fs::path& disk : {folder, image}) {
            // Each disk gets a machine of its own, because a successful patch moves the marker to
            // 5 and the second run would no longer start at stage 4.
            fs::path m = dir / ("m-" + disk.filename().string());
            fs::create_directories(m);
            setMarker(m, 4);
            std::vector<std::string> args = {"vomem", "--drive", "A=" + disk.string()};
            for (const auto& f : r.faults) args.insert(args.end(), {"--fault", f});
            runs.push_back(runHeadless(m, "<Space>", args));
            EXPECT_EQ(readMarker(m), r.faults.empty() && !r.protect && !r.full ? 5 : 4) << disk;
        }
        EXPECT_EQ(runs[1].status, runs[0].status) << runs[1].error;
        EXPECT_EQ(runs[1].dump, runs[0].dump);
        disk_image::FatImage after = disk_image::loadImage(image);
        // This holds for the successful row too, where both disks must end up with the same new
        // file.
        EXPECT_EQ(after.readFile("CONFIG.SYS"), readBytes(folder / "CONFIG.SYS"));
        if (!r.faults.empty() || r.protect || r.full) {
            // The image still held in memory is the state before the run. Comparing all bytes also
            // catches changes outside the contents of CONFIG.SYS.
            EXPECT_EQ(after.bytes(), img.bytes());
        }
    }
}

TEST(TrapThroughFaults, AnEmptyDriveIsNotReady) {
    TempDir dir;
    fs::path m = stageFourMachine(dir);
    // The diskette is taken out and the space pressed in one burst, so the drive is already empty
    // when the patch starts. No fault is given: the empty drive must produce rule 3 by itself.
    RunResult res = runHeadless(m, "{A=}<Space>", {"vomem"});
    EXPECT_EQ(res.status, 3);
    EXPECT_EQ(dumpRow(res.dump, 8), pad40(kRule3));
}

// Rule 8: any failure creating C:config.sys on the first run.
TEST(TrapThroughFaults, CreatingTheBootConfigurationFailsToTheRebootScreen) {
    for (int kind : {53, 57, 61, 70, 71, 72}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        fs::path m = dir / "m";
        // A machine folder that has files in C but lacks mivo's mark is refused with exit 2, and
        // the run would never reach the fault.
        markMachineFolder(m);
        writeBytes(m / "C" / "START.BAT", "ECHO OFF\r\n\x1a");
        RunResult res = runHeadless(m, "", {"vomem", "--fault", "C:write-open:" + std::to_string(kind)});
        EXPECT_EQ(res.status, 0) << res.error;
        EXPECT_EQ(readMarker(m), 1);
        EXPECT_EQ(readBytes(m / "C" / "START.BAT"), "ECHO OFF\r\n\x1a");
        EXPECT_FALSE(fs::exists(m / "C" / "CONFIG.SYS"));
        // The marker is set to 1 even though the file could not be created, and the long pause of
        // the reboot screen follows at once.
        EXPECT_NE(res.trace.find("@marker 1\n@pause 100000\n"), std::string::npos);
        EXPECT_EQ(res.trace.find("@wait"), std::string::npos);  // no key is read
        EXPECT_EQ(dumpRow(res.dump, 12), pad40("Reboot your Mivo to run this program"));
        // The kind does not influence this screen, so one of the six is enough for the full
        // comparison.
        if (kind == 70) expectGolden("install/reboot.dump", res.dump);
    }
}

// Failures outside a patch attempt: the message, a key, the end of the run;
// no patch prompt, no file half written, the marker as it stands.
TEST(TrapThroughFaults, FailuresOutsideAPatchEndTheRunAfterAMessage) {
    struct Row {
        const char* name;
        int marker;
        bool throughInstall;  // the install advice's hand-off in a stage-3 run
        std::string fault;
        // The marker is expected one stage further on, 0 to 1 and 3 to 4, although the file
        // operation fails.
        int markerAfter;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"writing C:config.sys", 0, false, "C:write:61", 1},
        {"closing C:config.sys", 0, false, "C:close:72", 1},
        {"the stage-4 hand-off cannot create C:START.BAT", 3, true, "C:write-open:70", 4},
        {"the stage-4 hand-off fails while writing C:START.BAT", 3, true, "C:write:71", 4},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        fs::path m = dir / "m";
        fs::create_directories(m);
        setMarker(m, r.marker);
        // Both files exist beforehand with known contents, so a replacement that was begun and
        // then abandoned would show as a difference.
        const std::string oldBatch = "ECHO OFF\r\nBREAK OFF\r\nVOMEM\r\n\x1a";
        writeBytes(m / "C" / "START.BAT", oldBatch);
        writeBytes(m / "C" / "CONFIG.SYS", "OLD\r\n\x1a");
        std::vector<std::string> args = {"vomem", "--fault", r.fault};
        RunResult res =
            r.throughInstall ? runHeadlessFrom(m, "<Space> x", Step{installAdvice}, args) : runHeadless(m, "x", args);
        EXPECT_EQ(res.status, 0) << res.error;
        EXPECT_EQ(count(res.trace, "@beep"), 1u);
        // The key must be followed directly by the end of the run, with no return to a prompt. An
        // ordinary letter is enough, whatever the two lines on the screen offer.
        EXPECT_NE(res.trace.find("@key x\n@end end"), std::string::npos);
        // The screen as the key found it: the message, the exit line, the prompt.
        std::string atKey = res.trace.substr(res.trace.find('\n', res.trace.rfind("@wait readKey")) + 1);
        // The four faults differ in kind and in operation, yet share this text; a failing close
        // counts as a failure to write.
        EXPECT_EQ(dumpRow(atKey, 8), pad40("Cannot write to drive C:..."));
        EXPECT_EQ(dumpRow(atKey, 22), pad40("Press \"Esc\" to exit"));
        EXPECT_EQ(dumpRow(atKey, 23), pad40("Press space bar to continue..."));
        EXPECT_EQ(readBytes(m / "C" / "START.BAT"), oldBatch);
        EXPECT_EQ(readBytes(m / "C" / "CONFIG.SYS"), "OLD\r\n\x1a");
        EXPECT_EQ(readMarker(m), r.markerAfter);
    }
}

}  // namespace
}  // namespace mivo::test
