// Diskette images as host files, read and checked whole (the drive's image
// media saves them).
#pragma once
#include <filesystem>

#include "drives/disk_image/fat_image.h"

namespace mivo::disk_image {

// Throws ImageError: HostIo when the file cannot be read, WrongImageSize or
// the damage found when it is not a sound 360 KB image.
FatImage loadImage(const std::filesystem::path& file);

}  // namespace mivo::disk_image
