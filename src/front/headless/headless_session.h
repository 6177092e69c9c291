// The headless session: the machine set up from the command line, keys from
// the script, then the dump and the trace.
#pragma once
#include <string>

#include "front/common/command_line.h"

namespace mivo {

// The headless session: keys from the script, then the dump and the trace.
// Returns the exit status; messages go to `err`.
int runHeadlessSession(const Options& options, std::string& err);

}  // namespace mivo
