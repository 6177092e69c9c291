// The built-in diskettes, file by file (one source for each diskette).
#pragma once
#include <string>
#include <string_view>

#include "drives/builtin_file.h"
#include "drives/dos_text_bytes.h"
#include "shelf/machine_folder.h"

namespace mivo {

DisketteImage optionsDiskette(std::string name);
DisketteImage dosDiskette(std::string name);
DisketteImage applicationDiskette(std::string name);

// The system files and COMMAND.COM that every bootable diskette carries.
void addSystemFiles(DisketteImage& image);

}  // namespace mivo
