// Power-on and boot: what a power-on forgets, what a boot reads from the
// diskette in drive A:, and a restart.
#include <gtest/gtest.h>

#include "dos_fixture.h"

namespace mivo::test {
namespace {

TEST(Boot, PowerOnForgetsTheMarkerAndEmptiesOnlyTheMemoryDisksOwnFiles) {
    TempDir dir;
    fs::path m = dir / "m";
    runHeadless(m, "<PowerOff>", {"boot"});  // the machine folder and its shelf
    setMarker(m, 3);
    writeBytes(m / "C" / "OLD.TXT", "old");
    writeBytes(m / "C" / "SUB" / "KEEP.TXT", "kept");
    writeBytes(dir / "outside.txt", "outside");
    fs::create_symlink(dir / "outside.txt", m / "C" / "LINK.TXT");
    writeBytes(m / "drive-a", "dos\n");

    RunResult r = runHeadless(m, "", {"boot"});
    ASSERT_EQ(r.status, 3) << r.error;
    // The options diskette went in and its first run started: the marker
    // read 0 (the title screen wrote 1), and the introduction waits.
    EXPECT_EQ(readBytes(m / "drive-a"), "options\n");
    EXPECT_EQ(readMarker(m), 1);
    EXPECT_TRUE(hasEvent(r.trace, "@boot A options"));
    EXPECT_FALSE(fs::exists(m / "C" / "OLD.TXT"));
    EXPECT_EQ(readBytes(m / "C" / "SUB" / "KEEP.TXT"), "kept");
    EXPECT_TRUE(fs::is_symlink(m / "C" / "LINK.TXT"));
    EXPECT_EQ(readBytes(dir / "outside.txt"), "outside");
    EXPECT_TRUE(fs::exists(m / "C" / "VOMEM.EXE"));  // copied by AUTOEXEC.BAT
}

TEST(Boot, BootRefusesAFolderOfTheUsersAsDriveC) {
    TempDir dir;
    fs::create_directories(dir / "mine");
    writeBytes(dir / "mine" / "FILE.TXT", "mine");
    RunResult r = runHeadless(dir / "m", "", {"boot", "--drive", "C=" + (dir / "mine").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readBytes(dir / "mine" / "FILE.TXT"), "mine");
}

TEST(Boot, ADisketteWithoutAutoexecBootsToThePrompt) {
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {});
    RunResult r = bootFrom(dir / "m", a, "");
    ASSERT_EQ(r.status, 3);
    EXPECT_EQ(screenLines(r.dump),
              (std::vector<std::string>{"", "Mivo Disk Operating System", "Version 2.10 for the Mivo", "", "A>"}));
    EXPECT_TRUE(hasEvent(r.trace, "@wait prompt"));
}

TEST(Boot, ANonSystemDisketteWaitsForAKeyAndTriesAgain) {
    TempDir dir;
    fs::path m = dir / "m";
    fs::create_directories(dir / "plain");
    writeBytes(dir / "plain" / "DATA.TXT", "data");
    // The plain diskette, then no diskette, then the DOS diskette.
    RunResult r = bootFrom(m, dir / "plain", "x {A=}y {A=dos}z");
    ASSERT_EQ(r.status, 3);
    std::string text = screenText(r.dump);
    EXPECT_NE(text.find("Non-System disk or disk error\nReplace and strike any key when ready\n"), std::string::npos);
    int tries = 0;
    for (const auto& e : traceEvents(r.trace)) tries += e == "@wait key";
    EXPECT_EQ(tries, 3);
    EXPECT_TRUE(hasEvent(r.trace, "@boot A dos"));
    EXPECT_EQ(screenLines(r.dump).back(), "A>");
}

TEST(Boot, WithoutTheCommandInterpreterTheMachineHaltsUntilARestart) {
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {});
    fs::remove(a / "COMMAND.COM");
    RunResult r = bootFrom(dir / "m", a, "abc {A=dos}<Ctrl-Alt-Del>");
    ASSERT_EQ(r.status, 3);
    std::string events;
    for (const auto& e : traceEvents(r.trace)) events += e + "\n";
    EXPECT_NE(events.find("@wait restart\n@wait restart\n@diskette A dos\n@restart\n@boot A dos\n"), std::string::npos)
        << events;
}

TEST(Boot, ConfigSysLoadsDriversAndReportsBadLines) {
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {{"CONFIG.SYS", dosText({"files=10", "DEVICE=MISSING.COM", "NONSENSE",
                                                                      "device = virtdrv.com 40", "DEVICE=JUNK.SYS"})},
                                              {"VIRTDRV.COM", driverFile("VIRTDRV", "", 1792)},
                                              {"JUNK.SYS", "not a driver"}});
    RunResult r = bootFrom(dir / "m", a, typed("c:") + " " + typed("chkdsk"));
    std::string text = screenText(r.dump);
    for (const char* line : {"Bad or missing MISSING.COM", "Unrecognized command in CONFIG.SYS",
                             "Mivo Memory Disk  Version 1.10", "  Drive C: 40K bytes", "Bad or missing JUNK.SYS"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_TRUE(hasEvent(r.trace, "@driver VIRTDRV"));
}

TEST(Boot, CtrlAltDelRestartsWithTheDisketteThenInTheDrive) {
    TempDir dir;
    fs::path m = dir / "m";
    // At the introduction of the first course the user restarts with the DOS
    // diskette in the drive; later the options diskette again.
    RunResult r = runHeadless(m, "{A=dos}<Ctrl-Alt-Del> {A=options}<Ctrl-Alt-Del>", {"boot"});
    ASSERT_EQ(r.status, 3) << r.error;
    std::string events;
    for (const auto& e : traceEvents(r.trace)) events += e + "\n";
    EXPECT_NE(events.find("@restart\n@boot A dos\n@wait prompt\n@diskette A options\n@restart\n@boot A options\n"),
              std::string::npos)
        << events;
    // Each boot of the options diskette starts at the title: the marker is gone.
    EXPECT_EQ(readMarker(m), 1);
    EXPECT_EQ(r.dump.substr(0, r.dump.find('\n')), "mivo-screen 40x25 border=1 cursor=24,1 hidden");
}

TEST(Boot, PowerOffEndsTheSession) {
    TempDir dir;
    RunResult r = runHeadless(dir / "m", "<PowerOff>", {"boot"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(traceEvents(r.trace).back(), "@end power-off");
}

}  // namespace
}  // namespace mivo::test
