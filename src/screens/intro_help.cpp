// The introduction (stage 1), the two DOS explanation screens (stage 2) and
// the help-line screen that follows the introduction or opens stage 5.
#include <array>
#include <string_view>

#include "console/key_idioms.h"
#include "console/screen_table.h"
#include "devices/key_names.h"
#include "handoff/resume_batch.h"
#include "installer_model/stage_table.h"
#include "screens/screens.h"

namespace mivo {
namespace {

// The licence notice under the help-line box: four lines of 33, 32, 30 and 35
// characters (at stage 5 the restart prompt covers the fourth).
// clang-format off
constexpr std::array<std::string_view, 4> kLicenceNotice = {
    "Once this program has been merged",
    "with DOS, it is then governed by",
    "the Program License Agreement,",
    "which Mivo Computer Works supplies.",
};
// clang-format on
static_assert(kLicenceNotice[0].size() == 33 && kLicenceNotice[1].size() == 32 && kLicenceNotice[2].size() == 30 &&
              kLicenceNotice[3].size() == 35);

Step dosExplanationScreen2(Run& run);

}  // namespace

Step introductionScreen(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.setTextMode40();
    c.setColour(p.frame, p.background, p.background);
    c.setKeyLineOff();
    c.clearScreen();
    titleBox(run, "  INTRODUCTION       ");
    // clang-format off
    playLines(c, {
        {10, {{p.body, "This program helps you create an"}}},
        {11, {{p.emphasis, "enhanced "}, {p.highlight, "\"DOS BACKUP\""}, {p.body, " diskette."}}},
        {14, {{p.body, "If you have already made an"}, {p.emphasis, " enhanced"}}},
        {15, {{p.highlight, "\"DOS BACKUP\""}, {p.body, " diskette, press "}, {10, "\"Fn-PgDn\""}}},
        {16, {{p.body, "now to:"}}},
        {18, {{kKeep, "    -review Memory Options"}}},
        {19, {{kKeep, "    -install memory expansion"}}},
        {20, {{kKeep, "     on self starting applications"}}},
        {21, {{kKeep, "    -display reference material"}}},
    });
    // clang-format on
    // Keys typed before the prompt never decide the path.
    run.state.entryKey = keyCode(c.continueToKey(p.prompt, WaitIdiom::ReadKey));
    return Step{helpLineScreen};
}

Step dosExplanationScreen1(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.clearScreen();
    c.setColour(p.body);
    // clang-format off
    playLines(c, {
        {2, {{kKeep, "Now let's discuss the Mivo DOS"}}},
        {3, {{kKeep, "diskette. Your DOS diskette has"}}},
        {4, {{kKeep, "files that need to be placed in the"}}},
        {5, {{kKeep, "computer's memory every time you"}}},
        {6, {{kKeep, "turn the power on. The files allow"}}},
        {7, {{kKeep, "the Mivo to control the transfer of"}}},
        {8, {{kKeep, "information to and from its diskette"}}},
        {9, {{kKeep, "drive. You can then run programs,"}}},
        {10, {{kKeep, "games, and applications that require"}}},
        {11, {{kKeep, "a diskette drive."}}},
        {14, {{kKeep, "Some software packages already"}}},
        {15, {{kKeep, "include these DOS files and are"}}},
        {16, {{p.highlight, "\"Self Starting\""}, {p.body, ". Therefore, the"}}},
        {17, {{kKeep, "use of a separate DOS diskette"}}},
        {18, {{kKeep, "is not required."}}},
    });
    // clang-format on
    c.continueToKey(p.prompt);
    return Step{dosExplanationScreen2};
}

namespace {

Step dosExplanationScreen2(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.clearScreen();
    c.setColour(p.body);
    // clang-format off
    playLines(c, {
        {2, {{kKeep, "Because DOS is so important to you"}}},
        {3, {{kKeep, "and your Mivo, it is necessary to"}}},
        {4, {{kKeep, "have a backup copy. Use this backup"}}},
        {5, {{kKeep, "copy for daily operations and store"}}},
        {6, {{kKeep, "your original in your DOS manual."}}},
        {10, {{kKeep, "In the next few steps you will make"}}},
        {11, {{p.body, "your "}, {p.highlight, "\"DOS BACKUP\""}, {p.body, "."}, {kKeep, " During the backup"}}},
        {12, {{p.body, "process "}, {p.highlight, "\"Mivo MEMORY OPTIONS\""}, {p.body, " will be"}}},
        {13, {{p.body, "added to your "}, {p.highlight, "\"DOS BACKUP\""}, {p.body, " diskette."}}},
        {14, {{kKeep, "When you become familiar with your Mivo"}}},
        {15, {{kKeep, "it will be easy for you to use these"}}},
        {16, {{kKeep, "options to gain more control of your"}}},
        {17, {{kKeep, "computer's memory."}}},
    });
    // clang-format on
    c.continueToKey(p.prompt);
    return Step{labelScreen};
}

}  // namespace

Step helpLineScreen(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    const bool installed = run.state.stage == kStageHelpLine;
    c.clearScreen();
    c.setColour(p.body);
    c.lineEnd();
    if (installed) {
        // clang-format off
        playLines(c, {
            {0, {{kKeep, "If you have any questions feel free"}}},
            {0, {{kKeep, "to call:"}}},
        });
        // clang-format on
    } else {
        // clang-format off
        playLines(c, {
            {0, {{kKeep, "If you need any help as you"}}},
            {0, {{kKeep, "follow this program feel free"}}},
            {0, {{kKeep, "to call:"}}},
        });
        // clang-format on
    }
    c.lineEnd();
    helpLineBox(run);
    c.setColour(9);
    c.lineEnd();
    for (std::string_view line : kLicenceNotice) playLine(c, {0, {{kKeep, line}}});

    if (installed) {
        // The application diskette now holds the driver: it starts the application.
        run.machine.host.hint(restartStep(NextStep::Diskette::Application));
        restartPrompt(run, 21);
    }  // covers the notice's fourth line; never returns

    if (run.state.entryKey == kSkipPathKeyCode) {
        // The skip path: the key is read but not used; the marker keeps 1.
        c.continueToKey(p.prompt, WaitIdiom::ReadKey);
        return Step{completionScreen};
    }

    // The normal path reads no key: the marker says stage 2 before the resume
    // batch that leads there is written.
    c.lineEnd();
    c.setColour(p.emphasis);
    writeStageMarker(run, kStageDosExplanation);
    return handOff(run);
}

}  // namespace mivo
