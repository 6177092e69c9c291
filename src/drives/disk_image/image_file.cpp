#include "drives/disk_image/image_file.h"

#include "devices/atomic_file.h"
#include "drives/disk_image/fat12_geometry.h"

namespace mivo::disk_image {

FatImage loadImage(const std::filesystem::path& file) {
    std::error_code ec;
    // Only a regular file is an image: a device or a pipe would read forever.
    if (!std::filesystem::is_regular_file(file, ec)) throw ImageError(ImageErrc::HostIo, file.string());
    if (std::filesystem::file_size(file, ec) != kImageBytes || ec)
        throw ImageError(ec ? ImageErrc::HostIo : ImageErrc::WrongImageSize, file.string());
    std::string bytes;
    if (!readHostFile(file, bytes)) throw ImageError(ImageErrc::HostIo, file.string());
    return FatImage::fromBytes(std::move(bytes));
}

}  // namespace mivo::disk_image
