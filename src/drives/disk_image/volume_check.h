// Checks a whole image before it is trusted: the boot sector, then every
// directory and file reachable from the root, with each cluster claimed by
// at most one owner. Throws the first damage found as an ImageError.
#pragma once
#include <string>

namespace mivo::disk_image {

void checkVolume(const std::string& image);

}  // namespace mivo::disk_image
