// The entry points of the screen groups, and the drawing operations that
// several of them share.
#pragma once
#include <string_view>

#include "installer_model/run.h"

namespace mivo {

// Title screen: the whole of a first run.
Step titleScreen(Run& run);

// Introduction, DOS-diskette explanation and help line.
Step introductionScreen(Run& run);
Step dosExplanationScreen1(Run& run);
Step helpLineScreen(Run& run);
// The framed heading of the introduction and the option descriptions
// (heading: exactly 21 characters).
void titleBox(Run& run, std::string_view heading);
// The help-line box: twelve rows from column 1 of the cursor's row.
void helpLineBox(Run& run);
// Draws "Press and hold ..." on `row`, then holds the run until the machine
// is restarted. Never returns normally.
[[noreturn]] void restartPrompt(Run& run, int row);

// Backup preparation (continues the stage-2 run).
Step labelScreen(Run& run);

// Completion screen and main menu: the hub of later runs.
Step completionScreen(Run& run);

// The review of the memory options.
Step optionDescriptions(Run& run);
Step optsetInstructions(Run& run);
Step closingScreen1(Run& run);

// Technical reference chooser.
Step technicalReferenceChooser(Run& run);

}  // namespace mivo
