// The names of the simulated DOS's own files on a bootable diskette.
#pragma once

// The two system files that the boot loads (kBiosFile, kDosFile); DIR does
// not list them.
#include "drives/boot_files.h"

namespace mivo {

inline constexpr const char* kCommandFile = "COMMAND.COM";
inline constexpr const char* kDosVersion = "2.10";

}  // namespace mivo
