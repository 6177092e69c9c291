// What the machine menu does to the machine: diskettes in drive A:, the
// write-protect tab, a new blank diskette, Caps Lock. Each action returns the
// one-line message the status line shows afterwards (an error says what failed).
#pragma once
#include <string>
#include <vector>

#include "platform/machine.h"

namespace mivo {

// The diskettes on the shelf, in name order.
std::vector<std::string> shelfDiskettes(const Machine& m);

std::string insertShelfDiskette(Machine& m, const std::string& name);
std::string ejectDiskette(Machine& m);

// Closes or opens the write-protect tab of the diskette in drive A:: its
// folder loses every write permission bit, or gets the owner's back.
std::string flipWriteProtect(Machine& m);
bool disketteInAWriteProtected(const Machine& m);

// A new empty folder on the shelf, named blank1, blank2, ... (the first free).
std::string makeBlankDiskette(Machine& m);

std::string toggleCapsLock(Machine& m);

// The name the status line shows for drive A: (a shelf name or a folder path).
std::string disketteLabel(const Machine& m);

}  // namespace mivo
