// A diskette's write-protect tab on the host: the mode bits of its folder or
// image file. Closed means no write bit at all; opened, the owner's write bit.
#pragma once
#include <filesystem>
#include <string>

namespace mivo {

// Closes (`closed`) or opens the tab of the folder or image at `media`, then
// looks that it took: a host file system that keeps no mode bits (a FAT or
// NTFS mount) may take the change without an error and keep none of it.
// False with `error` saying why when the tab is not as asked.
bool setWriteProtectTab(const std::filesystem::path& media, bool closed, std::string& error);

// Whether the tab of the folder or image at `media` is closed.
bool writeProtectTabClosed(const std::filesystem::path& media);

}  // namespace mivo
