// The command prompt: "A>", a line typed, the line run; again and again.
#pragma once
#include <string>

#include "dos/session/dos_session.h"

namespace mivo {

// The prompt as the PROMPT setting makes it (by default the drive and ">").
std::string promptText(const DosSession& s);

// Runs the running batch to its end, then prompts for commands, until EXIT
// when `untilExit` (a second command interpreter), or for ever.
void commandLoop(DosSession& s, bool untilExit);

}  // namespace mivo
