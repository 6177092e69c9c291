// The diskettes that come with the machine, written to the shelf on first use.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shelf/machine_folder.h"

namespace mivo {

inline constexpr const char* kOptionsDisketteName = "options";
inline constexpr const char* kDosDisketteName = "dos";
inline constexpr const char* kApplicationDisketteName = "app";

// The shelf: "options", "dos", "app", "blank1" and "blank2"; "options" and
// "dos" write-protected.
const std::vector<DisketteImage>& builtinDiskettes();
// The first three, which the machine menu can put back as they came (the
// blanks are the user's to write on).
const std::vector<DisketteImage>& originalDiskettes();
// Their names alone: a machine folder whose shelf has them all needs no image
// built, which keeps start-up short.
const std::vector<std::string>& builtinDisketteNames();

// A new blank diskette of that name (for the machine menu's "new blank diskette").
DisketteImage blankDiskette(std::string name);

// The content of a system file (MIVOBIO.COM, MIVODOS.COM) or COMMAND.COM.
std::string systemFileContent(std::string_view name);

}  // namespace mivo
