// A 360 KB FAT12 diskette image held in memory, and the file operations DOS
// performs on it. An image is checked whole when it is opened; every change
// is made on a copy and kept only when it succeeds, so a refused operation
// (disk full, root full...) leaves the image exactly as it was.
//
// Paths are DOS paths from the root: "CONFIG.SYS", "\OPTSET\OPTSET.BAT"
// (either slash), names 8.3 and case-insensitive. Failures throw ImageError.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drives/disk_image/dir_entry.h"
#include "drives/disk_image/image_error.h"

namespace mivo::disk_image {

class FatImage {
  public:
    // A freshly formatted, empty diskette.
    static FatImage blank();
    // Takes the bytes of an image after checking all of it; throws the damage found.
    static FatImage fromBytes(std::string bytes);

    const std::string& bytes() const { return bytes_; }

    // The entries of a directory ("" or "\" is the root), in directory order,
    // without the volume label and "." / "..".
    std::vector<DirEntryInfo> list(std::string_view dirPath) const;
    // The entry a path names, or nullopt (the root has none).
    std::optional<DirEntryInfo> find(std::string_view path) const;
    std::string readFile(std::string_view path) const;
    // Where a file lies: its slot in its directory and its first cluster (0
    // for an empty file). For a missing file, the slot and cluster a new one
    // would take. Nullopt when a directory on the way is missing.
    struct Place {
        std::size_t slot = 0;
        std::uint16_t cluster = 0;
        std::vector<std::uint16_t> directory;  // the clusters of its directory; none for the root
    };
    std::optional<Place> placeOf(std::string_view path) const;
    // A subdirectory's clusters and how many of its slots come before its
    // end mark (all of them when it has none). Nullopt when the path names
    // no subdirectory.
    struct Extent {
        std::vector<std::uint16_t> clusters;
        std::size_t slotsBeforeEnd = 0;
    };
    std::optional<Extent> directoryExtent(std::string_view dirPath) const;
    // Free slots left in the root directory (112 in all).
    std::size_t freeRootSlots() const;
    std::uint32_t freeBytes() const;
    std::string volumeLabel() const;  // empty when the root holds none

    // Creates or replaces a whole file, stamped 1-01-80 12:00a.
    // Gives the diskette the volume label (at most 11 characters, as
    // volumeLabel() returns them), or takes its label away when empty.
    void setVolumeLabel(std::string_view label);
    void writeFile(std::string_view path, std::string_view content);
    void removeFile(std::string_view path);
    // Sets an entry's read-only, hidden, system and archive bits (a
    // directory stays a directory); nothing else of the entry changes.
    void setAttributes(std::string_view path, std::uint8_t attributes);
    // Renames a file or directory within its directory; `newName` is a bare name.
    void rename(std::string_view path, std::string_view newName);
    void makeDirectory(std::string_view path);
    void removeDirectory(std::string_view path);

  private:
    explicit FatImage(std::string bytes) : bytes_(std::move(bytes)) {}
    // Runs a change on a copy of the image and keeps it only when it succeeds.
    template <class Change>
    void transact(Change change);

    std::string bytes_;
    std::string scratch_;  // the copy a change works on, kept to spare an allocation per change
};

}  // namespace mivo::disk_image
