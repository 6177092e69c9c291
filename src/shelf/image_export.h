// Diskette images made from the shelf: a new blank one, and one made from a
// folder diskette (every file and directory DOS sees there, as DOS sees them).
#pragma once
#include <filesystem>
#include <string>

namespace mivo {

// Writes a freshly formatted 360 KB image at `image`, which must not exist yet.
bool makeBlankImage(const std::filesystem::path& image, std::string& error);

// Writes an image of the folder diskette at `folder` to `image`, which must
// not exist yet; false with `error` when the folder does not fit a 360 KB
// diskette (its root holds more than 112 entries, or its files more than the
// disk) or cannot be read. Nothing is left behind on failure.
bool exportFolderAsImage(const std::filesystem::path& folder, const std::filesystem::path& image, std::string& error);

// The export's check alone: builds the image of the folder diskette in
// memory and drops it. False with the error the export would give.
bool folderFitsImage(const std::filesystem::path& folder, std::string& error);

// Whether the file at `image` is a sound 360 KB diskette image, checked
// whole as a drive checks it when it takes it; false with what is wrong.
bool imageIsSound(const std::filesystem::path& image, std::string& error);

}  // namespace mivo
