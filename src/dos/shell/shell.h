// The command interpreter's core: one command line at a time.
#pragma once
#include <string_view>

#include "dos/session/dos_session.h"

namespace mivo {

// Runs a whole command line: its pipes and redirections, then each command.
// Ctrl+Break (BreakSignal) and Abort (CommandAbort) pass to the caller.
void executeLine(DosSession& s, std::string_view line);

// Runs one command whose redirections are already in force: a drive change,
// an internal command, or a program found on a drive (IF uses this for the
// command it guards).
void runCommand(DosSession& s, std::string_view text);

}  // namespace mivo
