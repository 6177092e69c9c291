// mivo --window: the Mivo in a desktop window (SDL2, loaded when the window
// opens), with the same --trace and --dump a headless run writes.
#pragma once
#include <string>

#include "front/common/command_line.h"

namespace mivo {

// Runs the machine in a window until it is powered off (the window closed)
// or, for vomem, the run ends and a key is pressed. Returns the exit status;
// messages go to `err` (2: no window could be opened).
int runWindowSession(const Options& options, std::string& err);

}  // namespace mivo
