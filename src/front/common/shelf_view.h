// What the status line and the machine menu show of drive A: and the shelf.
// The machine actions themselves are MachineInput (machine/machine_input.h).
#pragma once
#include <string>
#include <vector>

#include "machine/machine.h"

namespace mivo {

// The diskettes on the shelf, in name order.
std::vector<std::string> shelfDiskettes(const Machine& m);

bool disketteInAWriteProtected(const Machine& m);

// The name the status line shows for drive A: (a shelf name or a folder path).
std::string disketteLabel(const Machine& m);

}  // namespace mivo
