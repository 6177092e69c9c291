/*
 * Prepares a run and picks its opening screen. The machine check comes before the marker is read,
 * so a wrong machine gets a message and the run ends; otherwise the marker becomes the working
 * stage and the stage table chooses the screen.
 */
#include "installer/start_run.h"

#include "app_install/install_flow.h"
#include "installer_model/stage_table.h"
#include "screens/screens.h"

namespace mivo {
namespace {

Step wrongMachine(Run& run) {
    Console& c = run.console;
    c.clearScreen();
    c.setColour(12);
    c.moveCursor(12, 1);
    c.print("This program is intended for Mivo only.");
    c.pause(3000);
    c.clearScreen();
    c.endRun();
    return Step::end();
}

}  // namespace

Step firstScreenForStage(int stage) {
    switch (stageRow(stage).firstScreen) {
        case FirstScreen::Title: break;
        case FirstScreen::Introduction: return Step{introductionScreen};
        case FirstScreen::DosExplanation: return Step{dosExplanationScreen1};
        case FirstScreen::Completion: return Step{completionScreen};
        case FirstScreen::ApplicationEntry: return Step{installStage4Entry};
        case FirstScreen::HelpLine: return Step{helpLineScreen};
    }
    // Title breaks out of the switch to here: stages 0 and 6, and unknown ones such as 200, start
    // with the title screen.
    return Step{titleScreen};
}

Step startRun(Run& run) {
    Console& c = run.console;
    c.startOfRun();
    run.state.quote = std::string(1, '"');
    // The default is Step::end(), so without this the main menu's "A" would end the run.
    run.applicationInstall = Step{installAdvice};
    if (run.machine.model != kMivoModel) return wrongMachine(run);
    // The disk-error trap is in force from here on: runSteps sends every
    // DiskError of the run to it.
    run.state.stage = run.machine.marker.read();
    run.state.palette = Palette::standard();
    const Palette& p = run.state.palette;
    c.setTextMode40();
    c.setColour(p.frame, p.background, p.background);
    c.setKeyLineOff();
    return firstScreenForStage(run.state.stage);
}

}  // namespace mivo
