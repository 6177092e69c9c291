// The boot sector of a 360 KB diskette: the BIOS parameter block that says
// how the disk is laid out, and a short start-up routine of our own that
// only says this diskette cannot start the machine.
#pragma once
#include <string>

namespace mivo::disk_image {

// Writes a fresh boot sector into the first sector of `image` (kImageBytes long).
void writeBootSector(std::string& image);

// Throws ImageError(BadBootSector) unless the first sector starts with a jump
// and describes exactly the 360 KB layout (512-byte sectors, 2 per cluster,
// 1 reserved, 2 FATs of 2 sectors, 112 root entries, 720 sectors, media 0xFD).
void checkBootSector(const std::string& image);

}  // namespace mivo::disk_image
