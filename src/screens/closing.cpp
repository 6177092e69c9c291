// The closing screens of a review: advice to use OPTSET with the help-line
// box, then either the main menu again (skip path) or CONGRATULATIONS, which
// holds until the machine is restarted.
#include "console/key_idioms.h"
#include "console/screen_table.h"
#include "screens/screens.h"

namespace mivo {
namespace {

Step congratulationsScreen(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.clearScreen();
    c.setColour(p.emphasis);
    // clang-format off
    playLines(c, {
        {1, {{kKeep, "          CONGRATULATIONS"}}},
        {3, {{p.body, "You have successfully completed the"}}},
        {4, {{p.highlight, "\"DOS BACKUP PROCEDURE\""}, {p.body, ". You are now"}}},
        {5, {{kKeep, "ready to run programs, games, and"}}},
        {6, {{kKeep, "applications."}}},
        {8, {{kKeep, "We recommend that you review the"}}},
        {9, {{kKeep, "following:"}}},
        {12, {{p.highlight, "   - Mivo Guide to Operations"}}},
        {14, {{kKeep, "   - \"Exploring the Mivo\" diskette"}}},
        {16, {{kKeep, "   - DOS 2.1 Users Guide"}}},
        {19, {{p.body, "For information on memory options,"}}},
        {20, {{kKeep, "you can return to this program at"}}},
        {21, {{kKeep, "any time."}}},
    });
    // clang-format on
    restartPrompt(run, 23);
}

}  // namespace

Step closingScreen1(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.clearScreen();
    c.setColour(p.body);
    // clang-format off
    playLines(c, {
        {2, {{kKeep, "If you find that a program will not"}}},
        {3, {{kKeep, "load successfully with the memory"}}},
        {4, {{kKeep, "option you have chosen, simply use"}}},
        {5, {{p.highlight, "\"OPTSET\""}, {p.body, " to select the proper option."}}},
        {7, {{kKeep, "If you have any further questions call:"}}},
    });
    // clang-format on
    c.setColour(p.frame);
    toRow(c, 9);
    helpLineBox(run);
    c.continueToKey(p.prompt);
    return run.state.entryKey == kSkipPathKeyCode ? Step{completionScreen} : Step{congratulationsScreen};
}

}  // namespace mivo
