// The completion screen, hub of the later runs: the backup-complete variant
// at a stage-3 start, the main menu once `entryKey` is 81, and the key loop
// both share.
#include "console/key_idioms.h"
#include "console/screen_table.h"
#include "handoff/resume_batch.h"
#include "installer_model/stage_table.h"
#include "screens/diskette_outline.h"
#include "screens/screens.h"

namespace mivo {
namespace {

// Two diskettes side by side on rows 9 to 20: the DOS diskette (label in 12)
// and the enhanced backup (label in 13 and 14). The bars in the gap on rows
// 14 to 16 are written in colour 1 on blue and do not show.
void drawBackupDiagram(Console& c) {
    const std::initializer_list<Piece> hidden = {{kKeep, "  "}, {1, "│      │  "}};
    // clang-format off
    playDiskettePair(c, 15, 15, {
        {{12, " ORIGINAL  "}, {}, {13, "  ENHANCED "}},
        {{12, "   DOS     "}, {}, {13, "    DOS    "}},
        {{12, " DISKETTE  "}, {}, {13, "   BACKUP  "}},
        {kDisketteDivider, {}, kDisketteDivider},
        {{kKeep, "           "}, hidden, {14, "  W/MEMORY "}},
        {{kKeep, "           "}, hidden, {14, "  OPTIONS  "}},
        {{kKeep, "           "}, hidden, {14, "           "}},
        {{kKeep, "     █     "}, {}, {kKeep, "     █     "}},
        {{kKeep, "     █     "}, {}, {kKeep, "     █     "}},
        {{kKeep, "     █     "}, {}, {kKeep, "     █     "}},
    });
    // clang-format on
}

void drawBackupComplete(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    // clang-format off
    playLines(c, {
        {4, {{p.body, "Your "}, {11, "\"DOS BACKUP\""}, {p.body, " diskette is now"}}},
        {5, {{p.body, "complete. It contains the "}, {p.highlight, "\"Mivo"}}},
        {6, {{p.highlight, "MEMORY OPTIONS.\""}}},
        {7, {{p.body, ""}}},
    });
    // clang-format on
    c.setColour(15, 1, 1);
    c.moveCursor(9, 1);
    drawBackupDiagram(c);
    c.continuePrompt(p.prompt);
    c.forceCapsLock();
}

void drawMainMenu(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    // clang-format off
    playLines(c, {
        {2, {{kKeep, "If you would like to review the "}}},
        {3, {{p.highlight, "\"Mivo MEMORY OPTIONS\""}, {p.body, ", press  "}}},
        {4, {{p.body, "the "}, {p.highlight, "\"R\""}, {p.body, " key. "}}},
        {8, {{kKeep, "If you would like to add the    "}}},
        {9, {{p.option, "\"MEMORY EXPANSION\""}, {p.body, " option to a  "}}},
        {10, {{p.option, "\"SELF STARTING\""}, {p.body, " application diskette,"}}},
        {11, {{p.body, "press the "}, {p.option, "\"A\""}, {p.body, " key. "}}},
        {15, {{p.body, "A "}, {p.emphasis, "\"TECHNICAL REFERENCE\""}, {p.body, " document has"}}},
        {16, {{kKeep, "been included on this diskette."}}},
        {17, {{kKeep, "To view this document press"}}},
        {18, {{p.body, "the "}, {p.emphasis, "\"T\""}, {15, " key."}}},
    });
    // clang-format on
    c.moveCursor(23, 1);
    c.setColour(p.prompt);
    c.print("Press the ESC key to EXIT");
}

}  // namespace

Step completionScreen(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    const bool mainMenu = run.state.entryKey == kSkipPathKeyCode;
    c.clearScreen();
    c.setColour(p.body);
    c.lineEnd();
    if (mainMenu) {
        drawMainMenu(run);
    } else {
        drawBackupComplete(run);
    }

    // Pending keys are discarded once; after a wrong key the next one is
    // read as it comes, without a flush or a redraw.
    c.flushKeys();
    for (;;) {
        const std::string key = c.readKey();
        if (key == kEscKey) {
            // After the backup the next step is choosing an option on it:
            // the prompt that the batch leaves says so until a key.
            if (!mainMenu) run.machine.host.hint(restartStep(NextStep::Diskette::Backup, "OPTSET"));
            c.clearScreen();
            run.state.stage = kStageHelpLine;
            return handOff(run);
        }
        if (key == "r" || key == "R" || (key == " " && !mainMenu)) return Step{optionDescriptions};
        if (key == "a" || key == "A") return run.applicationInstall;
        if (key == "t" || key == "T") return Step{technicalReferenceChooser};
        c.beep();
    }
}

}  // namespace mivo
