// Screenshots of a running machine: numbered PNG pictures in the machine
// folder's screenshots/ (screenshot-001.png, screenshot-002.png, ...).
#pragma once
#include <string>

#include "machine/machine.h"

namespace mivo {

// Writes the current screen as the next numbered screenshot. Returns true with
// the picture's path in `savedPath`, or false with a one-line `error`.
bool saveScreenshot(const Machine& machine, std::string& savedPath, std::string& error);

}  // namespace mivo
