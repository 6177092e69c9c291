// The memory options on the powered-on Mivo, from power-on, headless: the
// DOS backup course, then OPTSET on the backup and a restart; the application
// diskette before and after the application course; and the driver at boot,
// on diskettes made for each case.
#include <gtest/gtest.h>

#include <sstream>

#include "harness.h"

namespace mivo::test {
namespace {

// The dump that follows the first "@wait" after the nth line `marker`.
std::string dumpAfter(const std::string& trace, const std::string& marker, int nth = 1) {
    std::size_t at = 0;
    for (int i = 0; i < nth; ++i) {
        at = trace.find("\n" + marker + "\n", at);
        if (at == std::string::npos) return "";
        at += marker.size() + 1;
    }
    at = trace.find("\n@wait ", at);
    if (at == std::string::npos) return "";
    std::istringstream in(trace.substr(trace.find('\n', at + 1) + 1));
    std::string dump, line;
    for (int i = 0; i < 26 && std::getline(in, line); ++i) dump += line + "\n";
    return dump;
}

// The glyphs of rows first..last, each trimmed at the right, joined by '\n'.
std::string rows(const std::string& dump, int first, int last) {
    std::string out;
    for (int r = first; r <= last; ++r) {
        std::string row = dumpRow(dump, r);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out += row + (r < last ? "\n" : "");
    }
    return out;
}

bool screenHas(const std::string& dump, const std::string& text) {
    for (int r = 1; r <= 25; ++r)
        if (dumpRow(dump, r).find(text) != std::string::npos) return true;
    return false;
}

// The backup course of the installer: the title, the introduction's normal
// path, the stage-2 screens, DISKCOPY from the DOS diskette onto blank1, the
// completion screen and Esc. The batch then ends at the prompt.
const std::string kBackupCourse = "<Space> <Space> a b {A=dos}c x {A=blank1}x n <Esc>";

// The application course: the skip path to the main menu, A, the install
// advice, the patch of the application diskette, the restart prompt.
const std::string kApplicationCourse = "<PgDn> <Space> a <Space> {A=app}x";

TEST(OptionsCourse, OptsetOnTheBackupThenARestartSetsUpTheMemoryDisk) {
    TempDir dir;
    fs::path m = dir / "machine";
    RunResult r = runHeadless(m,
                              kBackupCourse +
                                  " <Ctrl-Alt-Del> OPTSET<Enter> <Space> <Enter> <Ctrl-Alt-Del> C:<Enter> DIR<Enter>"
                                  " A:<Enter> {A=app}AUTOEXEC<Enter>",
                              {"boot"});
    EXPECT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(readBytes(m / "diskettes/blank1/ZORORUR.OPT"), "OPTION=MEMORY EXPANSION W/MEMORY DISK\r\n\x1a");
    EXPECT_NE(r.trace.find("\n@write A:\\ZORORUR.OPT 40\n"), std::string::npos);

    // The backup's first boot: the driver, with no option recorded yet.
    std::string first = dumpAfter(r.trace, "@boot A blank1", 1);
    EXPECT_EQ(rows(first, 2, 6),
              "Mivo Memory Expansion  Version 1.00\n"
              "  Option: MEMORY EXPANSION (default)\n"
              "  Memory for programs: 384KB\n"
              "  Memory disk:         none\n"
              "  Video buffer:        16KB");

    // OPTSET's screen as Enter recorded the choice.
    std::string optset = dumpAfter(r.trace, "@batch-end A:\\OPTSET.BAT");
    EXPECT_EQ(rows(optset, 10, 10), "Recorded on the diskette in drive A:");
    EXPECT_EQ(rows(optset, 17, 17), "The option is recorded in drive A:.");
    EXPECT_EQ(rows(optset, 20, 21), "Restart your Mivo to use it: press\nand hold \"Ctrl\",\"Alt\" and \"Del\".");

    // After the restart: the option in force, and drive C: is there.
    std::string second = dumpAfter(r.trace, "@boot A blank1", 2);
    EXPECT_EQ(rows(second, 2, 7),
              "Mivo Memory Expansion  Version 1.00\n"
              "  Option: MEMORY EXPANSION\n"
              "          W/MEMORY DISK\n"
              "  Memory for programs: 256KB\n"
              "  Memory disk:         C: 128KB\n"
              "  Video buffer:        16KB");
    std::string listing = dumpAfter(r.trace, "@command DIR");
    EXPECT_TRUE(screenHas(listing, " Directory of  C:\\")) << listing;
    EXPECT_FALSE(screenHas(listing, "Invalid drive")) << listing;

    // As the install advice says: with an expanded option in force, the
    // application diskette's AUTOEXEC runs the application.
    EXPECT_EQ(rows(r.dump, 4, 4), "Memory found:  256KB") << r.dump;
}

TEST(OptionsCourse, TheApplicationRefusesBeforeTheInstallAndRunsAfterIt) {
    TempDir dir;
    fs::path m = dir / "machine";

    RunResult before = runHeadless(m, "{A=app}<Ctrl-Alt-Del>", {"boot"});
    EXPECT_EQ(before.status, 3) << before.error;
    EXPECT_TRUE(screenHas(before.dump, "Sorry: the ledger needs more than")) << before.dump;
    EXPECT_TRUE(screenHas(before.dump, "Memory found: 128KB")) << before.dump;

    RunResult after = runHeadless(m, kApplicationCourse + " <Ctrl-Alt-Del> q", {"boot"});
    EXPECT_EQ(after.status, 3) << after.error;
    std::string ledger = dumpAfter(after.trace, "@boot A app");
    EXPECT_EQ(rows(ledger, 2, 5),
              "            Mivo HOME LEDGER\n\nMemory found:  384KB\nMemory needed: more than 128KB");
    EXPECT_EQ(rows(ledger, 21, 21), "           BALANCE               748.95") << ledger;
    // A key gives the screen back to DOS, which goes on with the prompt.
    EXPECT_NE(after.trace.find("@key q\n"), std::string::npos);
    EXPECT_EQ(rows(after.dump, 1, 1), "A>");
}

// The driver at boot, on a diskette made from the DOS diskette with the
// CONFIG.SYS, driver file and option record of each case.
TEST(OptionsCourse, TheDriverAtBoot) {
    struct Case {
        const char* name;
        const char* config;
        bool driverFile;
        const char* record;  // nullptr: none
        std::string lines;   // rows 2 onward, as many as given
        bool driveC;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"missing driver file", "DEVICE=ZORORUR.COM\r\nFILES=10\r\n\x1a", false, nullptr,
         "Bad or missing ZORORUR.COM\n\nMivo Disk Operating System", false},
        {"missing driver file, an option recorded", "DEVICE=ZORORUR.COM\r\n\x1a", false,
         "OPTION=MEMORY EXPANSION W/MEMORY DISK\r\n\x1a", "Bad or missing ZORORUR.COM", false},
        {"no record", "DEVICE=ZORORUR.COM\r\n\x1a", true, nullptr,
         "Mivo Memory Expansion  Version 1.00\n  Option: MEMORY EXPANSION (default)\n  Memory for programs: 384KB",
         false},
        {"STANDARD", "DEVICE=ZORORUR.COM\r\n\x1a", true, "OPTION=STANDARD\r\n\x1a",
         "Mivo Memory Expansion  Version 1.00\n  Option: STANDARD\n  Memory for programs: 128KB\n"
         "  Memory disk:         none\n  Video buffer:        16KB",
         false},
        {"96K video with the memory disk", "DEVICE=ZORORUR.COM\r\n\x1a", true,
         "OPTION=MEMORY EXPANSION 96K VIDEO W/MEMORY DISK\r\n\x1a",
         "Mivo Memory Expansion  Version 1.00\n  Option: MEMORY EXPANSION\n          96K VIDEO W/MEMORY DISK\n"
         "  Memory for programs: 176KB\n  Memory disk:         C: 128KB\n  Video buffer:        96KB",
         true},
        {"unreadable record", "DEVICE=ZORORUR.COM\r\n\x1a", true, "OPTION=LOTS\r\n\x1a",
         "Mivo Memory Expansion  Version 1.00\n  ZORORUR.OPT unreadable: default used\n"
         "  Option: MEMORY EXPANSION (default)",
         false},
        {"a memory disk driver first keeps C:", "DEVICE=VIRTDRV.COM 64\r\nDEVICE=ZORORUR.COM\r\n\x1a", true,
         "OPTION=MEMORY EXPANSION W/MEMORY DISK\r\n\x1a",
         "Mivo Memory Disk  Version 1.10\n  Drive C: 64K bytes\n\nMivo Memory Expansion  Version 1.00\n"
         "  Option: MEMORY EXPANSION\n          W/MEMORY DISK\n  Memory for programs: 384KB\n"
         "  Memory disk:         none (C: in use)",
         true},
    };
    // clang-format on
    TempDir dir;
    fs::path m = dir / "machine";
    ASSERT_EQ(runHeadless(m, "", {"boot"}).status, 3);  // the shelf is made at the first power-on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path disk = m / "diskettes" / "drv";
        fs::remove_all(disk);
        fs::copy(m / "diskettes/dos", disk);
        writeBytes(disk / "CONFIG.SYS", c.config);
        fs::copy_file(m / "diskettes/options/VIRTDRV.COM", disk / "VIRTDRV.COM");
        if (c.driverFile) fs::copy_file(m / "diskettes/options/ZORORUR.COM", disk / "ZORORUR.COM");
        if (c.record) writeBytes(disk / "ZORORUR.OPT", c.record);

        RunResult r = runHeadless(m, "{A=drv}<Ctrl-Alt-Del> C:<Enter>", {"boot"});
        EXPECT_EQ(r.status, 3) << r.error;
        std::string atPrompt = dumpAfter(r.trace, "@boot A drv");
        int lineCount = 1 + static_cast<int>(std::count(c.lines.begin(), c.lines.end(), '\n'));
        EXPECT_EQ(rows(atPrompt, 2, 1 + lineCount), c.lines) << atPrompt;
        EXPECT_TRUE(screenHas(atPrompt, "A>")) << "the boot goes on to the prompt";
        EXPECT_EQ(screenHas(r.dump, "Invalid drive"), !c.driveC) << r.dump;
        EXPECT_EQ(readBytes(disk / "CONFIG.SYS"), c.config) << "the boot changes no file";
    }
}

}  // namespace
}  // namespace mivo::test
