// mivo --text: the session of the line-mode front-end on standard input and
// output, with --trace, --dump and --png written as a headless run writes them.
#pragma once
#include <string>

#include "front/common/command_line.h"

namespace mivo {

// Returns the exit status; messages go to `err`.
int runTextSession(const Options& options, std::string& err);

}  // namespace mivo
