// The boot sector of a 360 KB diskette: the BIOS parameter block that says
// how the disk is laid out, and a short start-up routine of our own that
// only says this diskette cannot start the machine.
#pragma once
#include <string>
#include <string_view>

namespace mivo::disk_image {

// Writes a fresh boot sector into the first sector of `image` (kImageBytes long).
void writeBootSector(std::string& image);

// Where the boot sector has the extended parameter block (signature 0x29),
// puts the volume label in its copy there too ("NO NAME" when `label` is
// empty), so that the two agree; an older boot sector holds none.
void writeBootLabel(std::string& image, std::string_view label);

// Throws ImageError(BadBootSector) unless the first sector starts with a jump
// and describes exactly the 360 KB layout (512-byte sectors, 2 per cluster,
// 1 reserved, 2 FATs of 2 sectors, 112 root entries, 720 sectors, media 0xFD).
void checkBootSector(const std::string& image);

}  // namespace mivo::disk_image
