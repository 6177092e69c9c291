// The built-in diskettes, file by file (one source for each diskette).
#pragma once
#include <string>
#include <string_view>

#include "platform/machine_folder.h"

namespace mivo {

DisketteImage optionsDiskette(std::string name);
DisketteImage dosDiskette(std::string name);
DisketteImage applicationDiskette(std::string name);

// A DOS text file's content: lines ended by CR LF, then the byte 26.
std::string dosTextFile(std::initializer_list<std::string_view> lines);

// A built-in program's (or driver's) file of `size` bytes.
std::string programFile(std::string_view name, std::string_view about, std::size_t size);
std::string driverFile(std::string_view name, std::string_view about, std::size_t size);

// The system files and COMMAND.COM that every bootable diskette carries.
void addSystemFiles(DisketteImage& image);

// The technical reference document.
std::string zororurDocText();

}  // namespace mivo
