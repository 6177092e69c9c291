// The technical reference chooser: ZORORUR.DOC shown page by page or sent to
// the printer. The program does neither itself: it leaves the commands to the
// resume batch and hands off.
#include "console/key_idioms.h"
#include "console/screen_table.h"
#include "handoff/resume_batch.h"
#include "installer_model/stage_table.h"
#include "screens/screens.h"

namespace mivo {
namespace {

Step handOffForDocument(Run& run) {
    run.console.clearScreen();
    run.state.stage = kStageTechnicalReference;
    return handOff(run);
}

// The paper must be at the top of the print head before the batch prints.
void paperAdvice(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.moveCursor(20, 1);
    playLine(c, {0, {{p.prompt, "Position the paper to top of print head."}}});
    c.setColour(p.prompt);
    c.moveCursor(22, 1);
    c.print(spaces(30));
    run.machine.host.hint(insertStep(NextStep::Diskette::Options));
    c.continueToKey(p.prompt);
}

}  // namespace

Step technicalReferenceChooser(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.setColour(12);
    c.clearScreen();
    // clang-format off
    playLines(c, {
        {1, {{12, "TECHNICAL REFERENCE", 9}}},
        {4, {{p.body, "The technical reference document can"}}},
        {5, {{kKeep, "be displayed or printed."}}},
    });
    // clang-format on
    c.setColour(10);
    c.moveCursor(10, 1);
    // clang-format off
    playLines(c, {
        {10, {{kKeep, "\"D\"  Display", 11}}},
        {13, {{14, "\"P\"  Printer", 11}}},
    });
    // clang-format on
    c.moveCursor(17, 11);
    playLine(c, {0, {{p.emphasis, "Type choice"}}});
    c.setColour(p.prompt);
    c.moveCursor(22, 1);
    playLine(c, {0, {{kKeep, "Press Esc to exit"}}});

    // No flush: a key typed ahead on the completion screen is the choice.
    for (;;) {
        // The batch reads the document from the options diskette in A:.
        run.machine.host.hint(insertStep(NextStep::Diskette::Options));
        std::string key = c.readKey();
        if (key == "D" || key == "d") {
            run.state.extraCommand2 = "MORE<ZORORUR.DOC";
            run.state.extraCommand1 = "MODE BW80";
            return handOffForDocument(run);
        }
        if (key == "P" || key == "p") {
            run.state.extraCommand2 = "PRINT ZORORUR.DOC";
            run.state.extraCommand1 = "MODE BW80";
            paperAdvice(run);
            return handOffForDocument(run);
        }
        if (key == kEscKey) {
            run.state.entryKey = kSkipPathKeyCode;
            return Step{completionScreen};
        }
        c.beep();
    }
}

}  // namespace mivo
