// mivo --text: the session of the line-mode front-end on standard input and
// output, with --trace, --dump and --png written as a headless run writes them.
#pragma once
#include <string>

#include "front/common/command_line.h"

namespace mivo {

// The options a line-mode run goes with: at a terminal the drive keeps the
// speed chosen in another front-end's machine menu and remembered in the
// machine folder's settings (a run from a pipe never waits on the drive).
Options textRunOptions(const Options& options, bool atTerminal);

// Returns the exit status; messages go to `err`.
int runTextSession(const Options& options, std::string& err);

}  // namespace mivo
