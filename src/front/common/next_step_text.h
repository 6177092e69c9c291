// How the terminal and the window word the next step outside the Mivo's
// screen, with their own keys (F11 opens the machine menu, F12 restarts).
#pragma once
#include <string>
#include <string_view>

#include "devices/next_step.h"

namespace mivo {

// "Next: F11, put in dos, then press a key". `inDriveA` is the shelf name of
// the diskette in the drive (empty: none or not a shelf diskette): a
// built-in diskette already in place is said to be there.
std::string nextStepText(const NextStep& step, std::string_view inDriveA);

// The same step in plain words, for the front-ends without F11 and F12 (the
// page, whose controls are named on it, and --text): "Next: put dos in drive
// A:, then press a key". `withTokens` adds the key-script tokens that do it
// ("({A=dos})", "(<Ctrl-Alt-Del>)"), for --text, where they are typed.
std::string nextStepWords(const NextStep& step, std::string_view inDriveA, bool withTokens);

}  // namespace mivo
