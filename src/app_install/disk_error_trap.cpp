// The disk-error trap, its error screen, its reboot screen and the screen for
// failures outside a patch attempt.
#include "app_install/disk_error_trap.h"

#include "app_install/install_flow.h"
#include "console/screen_table.h"
#include "devices/cp437.h"
#include "drives/dos_name.h"

namespace mivo {
namespace {

bool isOpen(FailingOperation op) { return op == FailingOperation::ReadingOpen || op == FailingOperation::WritingOpen; }

// Rules 1 and 3 to 7: the message a failure of one of the two opens gets.
// At most one of them applies to a failure.
std::optional<std::string> ruleMessage(int kind, FailingOperation op, int enteredAsStage4, const std::string& quote,
                                       int& rule) {
    using enum FailingOperation;
    if (kind == errkind::FileNotFound && op == ReadingOpen && enteredAsStage4 == 0) {
        rule = 1;
        return "DOS backup not inserted...or            no " + quote + "EXPANDED MEMORY" + quote + " option found.";
    }
    if (kind == errkind::NotReady && isOpen(op)) {
        rule = 3;
        return "Disk Not Ready...    Close drive door.";
    }
    if (kind == errkind::Media && isOpen(op)) {
        rule = 4;
        return "Bad Diskette...   cannot install option.";
    }
    if (kind == errkind::WriteProtected && op == WritingOpen) {
        rule = 5;
        return "Remove write protect tab...";
    }
    if (kind == errkind::DiskFull && op == WritingOpen) {
        rule = 6;
        return "Diskette Full...   cannot install option";
    }
    if (kind == errkind::DeviceIo && isOpen(op)) {
        rule = 7;
        return "Cannot Read Diskette...";
    }
    return std::nullopt;
}

// The error screen: the message on rows 8 and 9 and the exit line on row 22,
// between which the install diagram stands untouched.
void drawErrorScreen(Run& run) {
    Console& c = run.console;
    c.setColour(12);
    c.moveCursor(8, 1);
    c.beep();
    c.print(cp437(run.state.errorMessage));
    c.setColour(run.palette().emphasis);
    c.moveCursor(22, 1);
    playLine(c, {0, {{kKeep, "Press \"Esc\" to exit"}}});
}

Step errorScreen(Run& run) {
    drawErrorScreen(run);
    return Step{installCompletionTest};
}

Step rebootScreen(Run& run) {
    Console& c = run.console;
    c.clearScreen();
    c.moveCursor(12, 1);
    c.setColour(12);
    c.print("Reboot your Mivo to run this program");
    c.pause(100000);
    c.endRun();
    return Step::end();
}

// A failure outside a patch attempt (writing the resume batch, say): the run
// cannot go on as planned, and a patch prompt would offer to change a
// diskette the user never meant to touch. So: say what failed, wait for a
// key, and end the run with the marker as it stands.
Step failureScreen(Run& run) {
    Console& c = run.console;
    c.clearScreen();
    drawErrorScreen(run);
    c.continuePrompt(run.palette().prompt);
    c.flushKeys();
    c.readKey();
    c.endRun();
    return Step::end();
}

}  // namespace

TrapDecision decideTrap(int kind, FailingOperation op, int enteredAsStage4, const std::string& quote) {
    using enum FailingOperation;
    if (kind == errkind::FileNotFound && op == ReadingOpen && enteredAsStage4 == 1)
        return {TrapOutcome::ResumeWriting, 2, std::nullopt};
    int rule = 0;
    std::optional<std::string> message = ruleMessage(kind, op, enteredAsStage4, quote, rule);
    switch (op) {
        case CreatingBootConfig: return {TrapOutcome::RebootScreen, 8, std::nullopt};
        case OutsidePatch: return {TrapOutcome::FailureScreen, 0, std::nullopt};
        case ReadingOpen:
        case WritingOpen:
        case OtherPatchStep: break;
    }
    return {TrapOutcome::ErrorScreen, message ? rule : 9, message};
}

FailingOperation classifyFailure(const DiskError& error, bool patchAttempt) {
    using enum FailingOperation;
    if (patchAttempt) {
        if (error.drive == 'A' && error.op == FileOp::ReadOpen) return ReadingOpen;
        if (error.drive == 'A' && error.op == FileOp::WriteOpen) return WritingOpen;
        return OtherPatchStep;
    }
    if (error.drive == 'C' && error.op == FileOp::WriteOpen && canonicalDosName(error.name) == "CONFIG.SYS")
        return CreatingBootConfig;
    return OutsidePatch;
}

std::string outsideFailureMessage(const DiskError& error) {
    std::string drive = std::string(1, error.drive) + ":";
    if (error.op == FileOp::ReadOpen || error.op == FileOp::Read) return "Cannot read drive " + drive + "...";
    return "Cannot write to drive " + drive + "...";
}

Step diskErrorTrap(Run& run, const DiskError& error) {
    RunState& s = run.state;
    TrapDecision d = decideTrap(error.kind, classifyFailure(error, s.patchAttempt), s.enteredAsStage4, s.quote);
    if (d.message) s.errorMessage = *d.message;
    switch (d.outcome) {
        case TrapOutcome::ResumeWriting: return Step{installResumeAtWriting};
        case TrapOutcome::ErrorScreen: s.patchAttempt = false; return Step{errorScreen};
        case TrapOutcome::RebootScreen: return Step{rebootScreen};
        case TrapOutcome::FailureScreen: s.errorMessage = outsideFailureMessage(error); return Step{failureScreen};
    }
    return Step::end();
}

}  // namespace mivo
