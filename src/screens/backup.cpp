// Backup preparation, the end of a stage-2 run: the label screen with its
// diskette diagram, then the copy advice, which records stage 3 while its
// prompt is shown. The resume batch written by stage 1 does the copy.
#include "console/screen_table.h"
#include "installer_model/stage_table.h"
#include "screens/screens.h"

namespace mivo {
namespace {

Step copyAdviceScreen(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.clearScreen();
    c.setColour(p.body);
    // clang-format off
    playLines(c, {
        {1, {{kKeep, "In a moment you will be asked to"}}},
        {2, {{kKeep, "insert diskettes. Remember that:"}}},
        {5, {{p.label, "\"SOURCE\"="}, {p.body, " Your original DOS diskette"}}},
        {6, {{kKeep, "          that came with your DOS book."}}},
        {8, {{p.label, "\"TARGET\"="}, {p.body, " The diskette you labeled "}}},
        {9, {{11, "          \"DOS BACKUP\""}, {p.body, "."}}},
        {12, {{kKeep, "The following  steps  will require"}}},
        {13, {{kKeep, "that the diskettes be switched several"}}},
        // One run of pieces: "press the " no longer fits on row 14 (39
        // characters used) and so begins row 15.
        {14, {{p.body, "times. When asked "}, {p.highlight, "\"Copy another (Y/N)?\""}}, Ending::Continued},
        {0, {{p.body, "press the "}, {p.highlight, "\"N\""}, {p.body, " key."}}},
        {18, {{p.emphasis, "NOTE: "}, {p.body, "The next step will ask you to"}}},
        {19, {{p.highlight, "      \"Insert Source Diskette...\""}, {p.body, "."}}},
        {20, {{kKeep, "      Your source (DOS) has already"}}},
        {21, {{kKeep, "      been inserted."}}},
    });
    // clang-format on
    c.continuePrompt(p.prompt);
    // Stage 3 is recorded while the prompt is on the screen, before any key.
    writeStageMarker(run, kStageCompletion);
    c.flushKeys();
    c.waitAnyKey();
    c.setColour(p.option);
    c.clearScreen();
    c.endRun();
    return Step::end();
}

}  // namespace

Step labelScreen(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.clearScreen();
    c.setColour(p.body);
    // clang-format off
    playLines(c, {
        {1, {{p.body, "Place a label marked "}, {11, "\"DOS BACKUP\""}, {p.body, " on"}}},
        {2, {{kKeep, "a new blank diskette."}}},
    });
    // clang-format on
    c.setColour(p.diagram);
    // clang-format off
    playLines(c, {
        {4, {{kKeep, "          ┌──────────────┐"}}},
        {5, {{kKeep, "          │              │"}}},
        {6, {{kKeep, "          │              │"}}},
        {7, {{kKeep, "          ├──────────────┤"}}},
        {8, {{kKeep, "          │              │"}}},
        {9, {{kKeep, "          │              │"}}},
        {10, {{kKeep, "          │              │"}}},
        {11, {{kKeep, "          │      ██      │"}}},
        {12, {{kKeep, "          │      ██      │"}}},
        {13, {{kKeep, "          │      ██      │"}}},
        {14, {{kKeep, "          │      ██      │"}}},
        {15, {{kKeep, "          └──────────────┘"}}},
    });
    // clang-format on
    // The label itself, inside the label area of the diagram.
    c.moveCursor(5, 14);
    c.setColour(11);
    c.print("DOS BACKUP");
    c.moveCursor(16, 1);
    // clang-format off
    playLines(c, {
        {18, {{p.emphasis, "   NOTE:"}, {p.body, " Remove your Memory "}}},
        {19, {{kKeep, "         Options diskette and  "}}},
        {20, {{kKeep, "         insert your original DOS"}}},
        {21, {{kKeep, "         diskette at this time."}}},
    });
    // clang-format on
    // The DOS diskette goes in before the key: the copy reads it next.
    run.machine.host.hint(insertStep(NextStep::Diskette::Dos));
    c.continueToKey(p.prompt);
    return Step{copyAdviceScreen};
}

}  // namespace mivo
