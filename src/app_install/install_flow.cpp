// The application-diskette install flow: the advice screen, the menu and
// stage-4 entries, the install diagram, and the patch of the diskette's
// CONFIG.SYS that ends the stage-4 run with marker 5.
#include "app_install/install_flow.h"

#include "console/key_idioms.h"
#include "console/screen_table.h"
#include "handoff/config_patcher.h"
#include "handoff/resume_batch.h"
#include "installer_model/stage_table.h"
#include "screens/diskette_outline.h"
#include "screens/screens.h"

namespace mivo {
namespace {

// The colour sets of the diagram's eight roles. Colour 1 is the background:
// what is drawn in it does not show.
constexpr InstallColours kMenuColours{.optionsFrame = 12,
                                      .optionsTitle = 11,
                                      .optionsLabel = 14,
                                      .driverFrame = 1,
                                      .driverText = 1,
                                      .applicationFrame = 1,
                                      .applicationTitle = 1,
                                      .applicationLabel = 1};

// The stage-4 entry: the menu's set with the options diskette in white and
// the driver box showing.
constexpr InstallColours stage4Colours() {
    InstallColours k = kMenuColours;
    k.optionsFrame = 15;
    k.optionsLabel = 15;
    k.driverFrame = 12;
    k.driverText = 14;
    return k;
}

// After a completed patch: the driver box turns white and the application
// diskette shows. The application title doubles as the completion mark.
void loadDoneColours(InstallColours& k) {
    k.driverFrame = 15;
    k.driverText = 15;
    k.applicationFrame = 12;
    k.applicationTitle = 11;
    k.applicationLabel = 14;
}

bool patchCompleted(const InstallColours& k) { return k.applicationTitle == 11; }

// The options diskette, the driver box in the gap and the application
// diskette, rows 10 to 20, columns 1 to 38, each piece in its colour role.
void drawInstallDiagram(Run& run) {
    Console& c = run.console;
    const InstallColours& k = run.state.install;
    const int of = k.optionsFrame, ot = k.optionsTitle, ol = k.optionsLabel, df = k.driverFrame, dt = k.driverText,
              af = k.applicationFrame, at = k.applicationTitle, al = k.applicationLabel;
    c.setColour(15, 1, 1);
    c.moveCursor(10, 1);
    // clang-format off
    playDiskettePair(c, of, af, {
        {{ot, "Mivo MEMORY"}, {}, {at, "APPLICATION"}},
        {{ot, "  OPTIONS  "}, {}, {at, "  DISKETTE "}},
        {kDisketteDivider, {}, kDisketteDivider},
        {{kKeep, "           "}, {{kKeep, "  "}, {df, "┌──────┐  "}}, {kKeep, "           "}},
        {{ol, "  MEMORY   "}, {{kKeep, "  "}, {df, "│"}, {dt, " Mivo "}, {df, "│  "}}, {al, "  MEMORY   "}},
        {{ol, " EXPANSION "}, {{kKeep, "  "}, {df, "│"}, {dt, "MEMORY"}, {df, "│  "}}, {al, " EXPANSION "}},
        {{kKeep, "           "}, {{kKeep, "  "}, {df, "└──────┘  "}}, {kKeep, "           "}},
        {{kKeep, "           "}, {}, {kKeep, "           "}},
        {{kKeep, "           "}, {}, {kKeep, "           "}},
    });
    // clang-format on
}

Step patchPrompt(Run& run);

// After every drawing of the diagram: a stage-4 run goes to the completion
// test; any other run records stage 4 and hands off, so that the resume batch
// copies the drivers to C: and starts the stage-4 run.
Step diagramExit(Run& run) {
    if (run.state.stage == kStageApplication) return Step{installCompletionTest};
    writeStageMarker(run, kStageApplication);
    run.state.stage = kStageApplication;
    return Step{handOff};
}

Step menuEntry(Run& run) {
    Console& c = run.console;
    c.setColour(run.palette().body);
    c.clearScreen();
    run.state.enteredAsStage4 = 0;
    run.state.install = kMenuColours;
    c.setColour(15);
    c.moveCursor(3, 1);
    c.print("Loading Memory Options..Please wait...");
    drawInstallDiagram(run);
    return Step{diagramExit};
}

// A patch has completed: the diagram in its done colours, then the diagram
// exit, which now finds the completion mark.
Step patchDone(Run& run) {
    run.state.patchAttempt = false;
    loadDoneColours(run.state.install);
    drawInstallDiagram(run);
    return Step{diagramExit};
}

Step patchPrompt(Run& run) {
    Console& c = run.console;
    RunState& s = run.state;
    c.continuePrompt(run.palette().prompt);
    c.flushKeys();
    // The patch is made on the diskette in A:: the application diskette.
    run.machine.host.hint(insertStep(NextStep::Diskette::Application));
    if (c.readKey() == kEscKey) {
        c.clearScreen();
        s.entryKey = kSkipPathKeyCode;
        return Step{completionScreen};
    }
    // Blank what an earlier attempt showed: the message rows 8 and 9, the
    // exit line and the continue prompt. Row 3 and the diagram stay.
    c.setColour(12);
    c.moveCursor(8, 1);
    c.print(spaces(80));
    s.errorMessage.clear();
    c.moveCursor(22, 1);
    c.print(spaces(39));
    c.moveCursor(23, 1);
    c.print(spaces(39));
    s.patchAttempt = true;
    patchConfig(run);
    return Step{patchDone};
}

}  // namespace

Step installAdvice(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.setColour(15);
    c.clearScreen();
    // clang-format off
    playLines(c, {
        {0, {{15, "The "}, {11, "\"MEMORY EXPANSION\""}, {p.body, " option will"}}},
        {0, {{kKeep, "allow your application to use the full"}}},
        {0, {{kKeep, "available memory of your Mivo. However,"}}},
        {0, {{kKeep, "prior to installing this option you"}}},
        {0, {{kKeep, "should verify your application runs"}}},
        {0, {{kKeep, "normally with expanded memory. To do"}}},
        {0, {{kKeep, "this, follow these steps:"}}},
        {0, {}},
        {0, {{11, "    - Insert your enhanced DOS Backup"}}},
        {0, {{kKeep, "      diskette. Select an expanded"}}},
        {0, {{kKeep, "      memory option and restart your"}}},
        {0, {{kKeep, "      Mivo."}}},
        {0, {}},
        {0, {{kKeep, "    - Insert your application diskette,"}}},
        {0, {{11, "      type "}, {12, "\"AUTOEXEC\""}, {11, " and press the"}}},
        {0, {{11, "      "}, {p.highlight, "\"Enter\""}, {p.body, " key."}}},
        {0, {}},
        {0, {{kKeep, "If successful, restart this program and"}}},
        {0, {{kKeep, "return to this screen to continue with"}}},
        {0, {{kKeep, "installation."}}},
    });
    // clang-format on
    c.setColour(11);
    c.moveCursor(22, 1);
    playLine(c, {0, {{kKeep, "Press \"ESC\" to verify"}}});
    c.setColour(p.option);
    c.moveCursor(23, 1);
    c.print("Press space bar to install...");
    c.flushKeys();
    if (c.readKey() == kEscKey) {
        c.endRun();
        return Step::end();
    }
    return Step{menuEntry};
}

Step installStage4Entry(Run& run) {
    Console& c = run.console;
    run.state.install = stage4Colours();
    run.state.enteredAsStage4 = 1;
    c.clearScreen();
    c.setColour(15);
    c.moveCursor(3, 1);
    c.print("Insert your application diskette.");
    drawInstallDiagram(run);
    return Step{diagramExit};
}

Step installCompletionTest(Run& run) {
    if (!patchCompleted(run.state.install)) return Step{patchPrompt};
    writeStageMarker(run, kStageHelpLine);
    run.console.endRun();
    return Step::end();
}

Step installResumeAtWriting(Run& run) {
    writePatchedConfig(run, {});
    return Step{patchDone};
}

}  // namespace mivo
