// The next step outside the Mivo's screen: the program that asks for a
// diskette or a restart says so through the Host just before it waits, and
// the headless trace names it (@hint) before that @wait, and only there.
#include <gtest/gtest.h>

#include "dos_fixture.h"
#include "front/common/next_step_text.h"
#include "installer_model/resume_forms.h"

namespace mivo::test {
namespace {

// Every @hint of a trace with the event that follows it.
std::vector<std::string> hintsWithTheirWaits(const std::string& trace) {
    std::vector<std::string> events = traceEvents(trace), out;
    // Pairs each hint with the event right after it, so an expected string fixes both that the
    // wait follows and that nothing comes between. A hint that ends the trace is paired with "-",
    // which no test here expects, so it shows up as a mismatch instead of reading past the end.
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].rfind("@hint ", 0) == 0)
            out.push_back(events[i] + " | " + (i + 1 < events.size() ? events[i + 1] : "-"));
    return out;
}

// The spaces part the script into bursts, and the places matter: e answers DISKCOPY's SOURCE
// prompt, and the target diskette with f comes as a burst of its own, so the TARGET prompt has to
// wait and is hinted. Joined as "ef", that hint would be gone. Tests that carry on after the
// backup append a leading space to start a new burst.
const std::string kBackup = "<Space> a b {A=dos}c d e {A=blank1}f n <Esc>";

struct CourseRow {
    const char* course;
    std::string keys;
    // Compared as a whole list, in order, so one hint too many fails a row just as a missing one
    // does.
    std::vector<std::string> hints;
};

// Rows built on kBackup repeat its four hints and then add their own. In the OPTSET row "@hint
// restart A backup" therefore stands twice: once for the prompt after Esc, and once more for the
// prompt after the restarted machine has run OPTSET.
TEST(NextStepHint, EachSwapAndRestartOfTheCoursesIsHintedBeforeItsWait) {
    // clang-format off
    const std::vector<CourseRow> rows = {
        {"backup: label screen, DISKCOPY's source and target, the prompt after Esc",
         kBackup,
         {"@hint insert A dos | @wait waitAnyKey", "@hint insert A source | @wait key",
          "@hint insert A target | @wait key", "@hint restart A backup | @wait prompt"}},
        {"backup, the DOS diskette forgotten: the batch's own loop asks for it",
         "<Space> a b {A=app}c d {A=dos}e f {A=blank1}g n <Esc>",
         {"@hint insert A dos | @wait waitAnyKey", "@hint insert A dos | @wait key",
          "@hint insert A source | @wait key", "@hint insert A target | @wait key",
          "@hint restart A backup | @wait prompt"}},
        {"OPTSET on the backup: the restart after recording",
         kBackup + " <Ctrl-Alt-Del> OPTSET<Enter> <Space> <Enter>",
         {"@hint insert A dos | @wait waitAnyKey", "@hint insert A source | @wait key",
          "@hint insert A target | @wait key", "@hint restart A backup | @wait prompt",
          "@hint restart A backup | @wait prompt"}},
        {"application: the patch prompt, the restart prompt",
         "<PgDn> <Space> a <Space> {A=app}<Space>",
         {"@hint insert A app | @wait readKey", "@hint restart A app | @wait restart"}},
        {"reference, displayed", "<PgDn> <Space> t d", {"@hint insert A options | @wait readKey"}},
        {"reference, printed: the chooser and the paper advice",
         "<PgDn> <Space> t p",
         {"@hint insert A options | @wait readKey", "@hint insert A options | @wait waitAnyKey"}},
        {"FORMAT asks for a new diskette", "{A=dos}<Ctrl-Alt-Del> " + typed("format") + " {A=blank2}<Enter>",
         {"@hint insert A blank | @wait key"}},
    };
    // clang-format on
    for (const CourseRow& row : rows) {
        // A fresh folder for each row, as the courses write to diskettes: a blank1 filled by one
        // row's backup must not be what the next row finds.
        TempDir dir;
        RunResult r = runHeadless(dir / "m", row.keys, {"boot"});
        EXPECT_EQ(hintsWithTheirWaits(r.trace), row.hints) << row.course << "\n" << r.error;
    }
}

TEST(NextStepHint, AKeyTypedAheadTakesNoHintAlong) {
    // "ef" is one burst at DISKCOPY's SOURCE prompt: f is already waiting when
    // the TARGET is asked for, so no wait and no hint; the copy advice asks
    // for nothing and has none either.
    TempDir dir;
    RunResult r = runHeadless(dir / "m", "<Space> a b {A=dos}c d ef", {"boot"});
    EXPECT_EQ(hintsWithTheirWaits(r.trace),
              (std::vector<std::string>{"@hint insert A dos | @wait waitAnyKey", "@hint insert A source | @wait key"}));
    // The restart forgets a step asked for: the backup boots to a prompt without one.
    TempDir dir2;
    // The backup run ends on a restart hint, so a step is still pending when the machine restarts;
    // that is what gives the check below something to catch.
    RunResult r2 = runHeadless(dir2 / "m", kBackup + " <Ctrl-Alt-Del>", {"boot"});
    // Cuts away the first part of the run, whose hints are expected. If the backup was never
    // booted, find gives npos and substr throws, so the test fails instead of passing on an empty
    // list.
    std::vector<std::string> after = traceEvents(r2.trace.substr(r2.trace.find("@boot A blank1")));
    for (const auto& e : after) EXPECT_NE(e.rfind("@hint", 0), 0u) << e;
}

// The last three calls each change one argument of the first call (drive, path, number) and lose
// the step, so all three have to match. The second call shows that the letter case of drive and
// path does not count.
TEST(NextStepHint, OnlyTheBackupFormsPauseOnStartBatAsksForTheDosDiskette) {
    EXPECT_EQ(resumeBatchStep('C', "\\START.BAT", 292), insertStep(NextStep::Diskette::Dos));
    EXPECT_EQ(resumeBatchStep('c', "\\start.bat", 292), insertStep(NextStep::Diskette::Dos));
    EXPECT_EQ(resumeBatchStep('A', "\\START.BAT", 292), std::nullopt);
    EXPECT_EQ(resumeBatchStep('C', "\\OTHER.BAT", 292), std::nullopt);
    EXPECT_EQ(resumeBatchStep('C', "\\START.BAT", 285), std::nullopt);
}

// The same step is worded by what is in drive A:. With options there, the dos step asks for F11
// and a swap; with dos already there, only the key press is left. The application restart likewise
// drops its F11 part once app is in the drive.
TEST(NextStepHint, TheTerminalAndWindowWordEachStep) {
    using D = NextStep::Diskette;
    struct Row {
        NextStep step;
        std::string inDriveA;
        std::string text;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {insertStep(D::Dos), "options", "Next: F11, put in dos, then press a key"},
        {insertStep(D::Dos), "dos", "Next: dos is in A:, press a key"},
        {insertStep(D::Target), "dos", "Next: F11, put in the TARGET, then press a key"},
        {insertStep(D::Blank, NextStep::Key::Enter), "dos", "Next: F11, put in a blank diskette, then press Enter"},
        {restartStep(D::Backup, "OPTSET"), "blank1", "Next: F12 with your DOS backup in A:, type OPTSET"},
        {restartStep(D::Application), "app", "Next: F12 with app in A:"},
        {restartStep(D::Application), "options", "Next: F11, put in app, then F12"},
    };
    // clang-format on
    for (const Row& row : rows) EXPECT_EQ(nextStepText(row.step, row.inDriveA), row.text) << row.text;
    // The trace line takes only the step, not the diskette in the drive, so the hints expected of
    // the courses above do not depend on what is in A: at the time.
    EXPECT_EQ(hintTraceLine(restartStep(D::Backup)), "@hint restart A backup");
}

// Both wordings come from one function and differ only in the tokens. A step for a known diskette
// gets its name, as in {A=dos}, while the target and a blank get {A=NAME}, since the choice is the
// user's. With dos already in the drive there is nothing to insert, so both texts are the same.
TEST(NextStepHint, ThePageAndTheTextViewSayEachStepInPlainWords) {
    using D = NextStep::Diskette;
    struct Row {
        NextStep step;
        std::string inDriveA;
        std::string page;  // without tokens
        std::string text;  // with the key-script tokens --text types
    };
    // clang-format off
    const std::vector<Row> rows = {
        {insertStep(D::Dos), "options", "Next: put dos in drive A:, then press a key",
         "Next: put dos in drive A: ({A=dos}), then press a key"},
        {insertStep(D::Dos), "dos", "Next: dos is in drive A:, press a key",
         "Next: dos is in drive A:, press a key"},
        {insertStep(D::Target), "dos", "Next: put the TARGET in drive A:, then press a key",
         "Next: put the TARGET in drive A: ({A=NAME}), then press a key"},
        {insertStep(D::Blank, NextStep::Key::Enter), "dos",
         "Next: put a blank diskette in drive A:, then press Enter",
         "Next: put a blank diskette in drive A: ({A=NAME}), then press Enter"},
        {restartStep(D::Backup, "OPTSET"), "blank1",
         "Next: restart with your DOS backup in drive A:, then type OPTSET",
         "Next: restart (<Ctrl-Alt-Del>) with your DOS backup in drive A:, then type OPTSET"},
        {restartStep(D::Application), "app", "Next: restart with app in drive A:",
         "Next: restart (<Ctrl-Alt-Del>) with app in drive A:"},
        {restartStep(D::Application), "options", "Next: put app in drive A:, then restart",
         "Next: put app in drive A: ({A=app}), then restart (<Ctrl-Alt-Del>)"},
    };
    // clang-format on
    for (const Row& row : rows) {
        // The last argument turns the key-script tokens on. Checking both values on the same step
        // and drive keeps the two wordings from drifting apart.
        EXPECT_EQ(nextStepWords(row.step, row.inDriveA, false), row.page);
        EXPECT_EQ(nextStepWords(row.step, row.inDriveA, true), row.text);
    }
}

}  // namespace
}  // namespace mivo::test
