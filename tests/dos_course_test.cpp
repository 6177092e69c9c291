// The whole installation from power-on, as a user plays it: the backup
// course, the application course and the technical reference. Each asserts
// what the machine folder holds afterwards.
#include <gtest/gtest.h>

#include <set>

#include "dos_fixture.h"

namespace mivo::test {
namespace {

std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) names.insert(fs::relative(e.path(), folder).string());
    return names;
}

TEST(Course, TheBackupCourseMakesTheEnhancedDosBackup) {
    TempDir dir;
    fs::path m = dir / "m";
    // Title (no key); introduction: space; the stage-2 screens: two DOS
    // explanations, the label screen (the DOS diskette goes in before its key),
    // the copy advice; DISKCOPY: source, target (blank1 goes in), N; the
    // completion screen: Esc. The batch then ends at the prompt.
    RunResult r = runHeadless(m, "<Space> a b {A=dos}c d e {A=blank1}f n <Esc> <PowerOff>", {"boot"});
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(traceEvents(r.trace).back(), "@end power-off");

    fs::path backup = m / "diskettes" / "blank1";
    fs::path dos = m / "diskettes" / "dos";
    fs::path options = m / "diskettes" / "options";
    std::set<std::string> expected = filesIn(dos);
    expected.erase("BASIC.COM");
    for (const char* f : {"SIZEUP.EXE", "QSEL.EXE", "OPTSET.BAT", "CONFIG.SYS", "VIRTDRV.COM", "ZORORUR.COM"})
        expected.insert(f);
    EXPECT_EQ(filesIn(backup), expected);
    for (const auto& f : filesIn(dos))
        if (f != "BASIC.COM") {
            EXPECT_EQ(readBytes(backup / f), readBytes(dos / f)) << f;
        }
    EXPECT_EQ(readBytes(backup / "CONFIG.SYS"), "DEVICE=ZORORUR.COM\r\n\x1a");
    EXPECT_EQ(readBytes(backup / "ZORORUR.COM"), readBytes(options / "ZORORUR.COM"));
    EXPECT_EQ(readBytes(backup / "VIRTDRV.COM"), readBytes(options / "VIRTDRV.COM"));
    EXPECT_EQ(readBytes(backup / "SIZEUP.EXE"), readBytes(options / "OPTSET" / "SIZEUP.EXE"));
    EXPECT_EQ(readBytes(backup / "QSEL.EXE"), readBytes(options / "OPTSET" / "QSEL.EXE"));
    EXPECT_EQ(readBytes(backup / "OPTSET.BAT"), readBytes(options / "OPTSET" / "OPTSET.BAT"));
    EXPECT_TRUE(fs::exists(dos / "BASIC.COM"));  // the source is untouched

    // The stage-3 run's Esc wrote the stage-5 form, shorter than the place the
    // batch had reached: the batch ended there, at the prompt on C:.
    EXPECT_EQ(readBytes(m / "C" / "START.BAT").size(), 47u);
    EXPECT_EQ(readMarker(m), 3);
    EXPECT_EQ(readBytes(m / "C" / "DUMMY"), "        1 File(s) copied\r\n");
    EXPECT_EQ(screenLines(r.dump).back(), "C>");
    std::string events;
    for (const auto& e : traceEvents(r.trace)) events += e + "\n";
    for (const char* e :
         {"@marker 1\n", "@marker 2\n", "@marker 3\n", "@run A:\\DISKCOPY.COM\n", "@command DEL A:BASIC.COM\n",
          "@batch-end C:\\START.BAT\n@hint restart A backup\n@wait prompt\n"})
        EXPECT_NE(events.find(e), std::string::npos) << e;
}

TEST(Course, TheDiskcopyPromptsLoopUntilTheDosDisketteIsIn) {
    // At the label screen the user puts in the wrong diskette: A:DISKCOPY is
    // not found, A: has no MORE.COM, and the batch asks for the DOS diskette,
    // waits, and runs DISKCOPY again (lines 13 to 15 of the resume batch).
    TempDir dir;
    fs::path m = dir / "m";
    RunResult r = runHeadless(m, "<Space> a b {A=app}c d {A=dos}e f {A=blank1}g n <Esc>", {"boot"});
    ASSERT_EQ(r.status, 3) << r.error;
    EXPECT_TRUE(hasEvent(r.trace, "@command ECHO Insert Original DOS diskette"));
    EXPECT_TRUE(hasEvent(r.trace, "@command GOTO DUP1"));
    EXPECT_TRUE(fs::exists(m / "diskettes" / "blank1" / "ZORORUR.COM"));
    EXPECT_TRUE(fs::exists(m / "diskettes" / "blank1" / "DISKCOPY.COM"));
    EXPECT_FALSE(fs::exists(m / "diskettes" / "blank1" / "BASIC.COM"));
}

TEST(Course, TheApplicationCourseInstallsTheDriverOnTheApplicationDiskette) {
    TempDir dir;
    fs::path m = dir / "m";
    // Title; the introduction's Fn-PgDn (the skip path); the help line; the
    // main menu: A; the install advice: space. The batch copies the drivers to
    // C: and starts the stage-4 run: the application diskette goes in, a key.
    // The batch copies the drivers onto it and starts the stage-5 run, whose
    // restart prompt waits for Ctrl+Alt+Del: the application diskette boots.
    RunResult r = runHeadless(m, "<PgDn> <Space> a <Space> {A=app}<Space> <Ctrl-Alt-Del>", {"boot"});
    ASSERT_EQ(r.status, 3) << r.error;
    fs::path app = m / "diskettes" / "app";
    fs::path options = m / "diskettes" / "options";
    EXPECT_EQ(textBefore26(readBytes(app / "CONFIG.SYS")), "DEVICE=ZORORUR.COM\r\nFILES=10\r\nBUFFERS=8\r\n");
    EXPECT_EQ(readBytes(app / "ZORORUR.COM"), readBytes(options / "ZORORUR.COM"));
    EXPECT_EQ(readBytes(app / "VIRTDRV.COM"), readBytes(options / "VIRTDRV.COM"));
    EXPECT_EQ(readBytes(app / "DUMMY"), "");      // the messages went to C:DUMMY
    EXPECT_EQ(readBytes(m / "C" / "DUMMY"), "");  // the restart emptied the memory disk
    EXPECT_EQ(readMarker(m), 0);                  // and forgot the marker

    std::string events;
    for (const auto& e : traceEvents(r.trace)) events += e + "\n";
    for (const char* e : {"@marker 4\n@write C:START.BAT 164\n", "@write a:config.sys 128\n@marker 5\n",
                          "@command COPY ZORORUR.COM A:>DUMMY\n@command vomem\n",
                          "@wait restart\n@restart\n@boot A app\n", "@driver ZORORUR\n", "@run A:\\LEDGER.EXE\n"})
        EXPECT_NE(events.find(e), std::string::npos) << e;
    // The application finds the expanded memory and runs.
    EXPECT_NE(screenText(r.dump).find("Memory found:  384KB"), std::string::npos) << screenText(r.dump);
}

TEST(Course, TheTechnicalReferenceIsShownPageByPageIn80Columns) {
    TempDir dir;
    fs::path m = dir / "m";
    RunResult r = runHeadless(m, "<PgDn> <Space> t d 1 2 3 4 5 6", {"boot"});
    ASSERT_EQ(r.status, 3) << r.error;
    // The first page as MORE shows it, in 80 columns after MODE BW80.
    std::string trace = r.trace;
    auto at = trace.find("@run A:\\UTIL\\MORE.COM\n@wait key\n");
    ASSERT_NE(at, std::string::npos);
    std::string page = trace.substr(trace.find('\n', trace.find("@wait key", at)) + 1);
    EXPECT_EQ(page.substr(0, page.find('\n')), "mivo-screen 80x25 border=0 cursor=25,11 shown");
    EXPECT_EQ(dumpRow(page, 2).substr(0, 58), "                 Mivo MEMORY OPTIONS - TECHNICAL REFERENCE");
    EXPECT_EQ(dumpRow(page, 25).substr(0, 10), "-- More --");
    // Six keys take MORE through the document; CLS and A: end the batch.
    EXPECT_EQ(r.dump.substr(0, r.dump.find('\n')), "mivo-screen 80x25 border=0 cursor=1,3 shown");
    EXPECT_EQ(screenLines(r.dump), std::vector<std::string>{"A>"});
    int pages = 0;
    for (const auto& e : traceEvents(trace)) pages += e == "@wait key";
    EXPECT_EQ(pages, 6);
    EXPECT_EQ(readBytes(m / "C" / "START.BAT").size(), 71u);
}

TEST(Course, TheTechnicalReferenceGoesToThePrinter) {
    TempDir dir;
    fs::path m = dir / "m";
    RunResult r = runHeadless(m, "<PgDn> <Space> t p <Space>", {"boot"});
    ASSERT_EQ(r.status, 3) << r.error;
    std::string doc = readBytes(m / "diskettes" / "options" / "ZORORUR.DOC");
    EXPECT_EQ(readBytes(m / "printer.txt"), textBefore26(doc) + "\f");
    EXPECT_TRUE(hasEvent(r.trace, "@command PRINT ZORORUR.DOC"));
    // MODE and PRINT come from the options diskette's \UTIL, through the PATH its AUTOEXEC.BAT set.
    EXPECT_TRUE(hasEvent(r.trace, "@run A:\\UTIL\\MODE.COM"));
    EXPECT_TRUE(hasEvent(r.trace, "@run A:\\UTIL\\PRINT.COM"));
    EXPECT_EQ(screenLines(r.dump), std::vector<std::string>{"A>"});
    EXPECT_EQ(readBytes(m / "C" / "START.BAT").size(), 72u);
}

}  // namespace
}  // namespace mivo::test
