// Diskette images as host files: read and checked whole, saved whole and
// atomically (written beside, flushed, renamed over the old one).
#pragma once
#include <filesystem>

#include "drives/disk_image/fat_image.h"

namespace mivo::disk_image {

// Throws ImageError: HostIo when the file cannot be read, WrongImageSize or
// the damage found when it is not a sound 360 KB image.
FatImage loadImage(const std::filesystem::path& file);

// Throws ImageError(HostIo) when the image cannot be written; the old file
// is then untouched.
void saveImage(const std::filesystem::path& file, const FatImage& image);

}  // namespace mivo::disk_image
