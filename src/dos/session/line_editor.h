// Line input from the keyboard with the DOS editing keys: Backspace and Left
// take back a character, Esc cancels the line ("\"), F1 and Right copy one
// character of the last line, F3 copies the rest of it, Del skips one, F5
// makes the line typed so far the new template ("@"), F6 types Ctrl+Z.
#pragma once
#include <string>

#include "dos/session/dos_session.h"

namespace mivo {

// Reads a line of at most `maxChars` characters; Enter ends it (the cursor
// goes to the next line). Ctrl+Break shows "^C" and throws BreakSignal.
std::string readLine(DosSession& s, WaitIdiom idiom, std::size_t maxChars = 127);

}  // namespace mivo
