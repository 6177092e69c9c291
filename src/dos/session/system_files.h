// The names of the simulated DOS's own files on a bootable diskette.
#pragma once

namespace mivo {

// The two system files that the boot loads; DIR does not list them (they are
// hidden files on a real diskette).
inline constexpr const char* kBiosFile = "MIVOBIO.COM";
inline constexpr const char* kDosFile = "MIVODOS.COM";
inline constexpr const char* kCommandFile = "COMMAND.COM";
inline constexpr const char* kDosVersion = "2.10";

}  // namespace mivo
