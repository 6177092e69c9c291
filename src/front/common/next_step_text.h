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

}  // namespace mivo
