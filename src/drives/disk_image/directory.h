// Directories on the image: the fixed root area (cluster 0 stands for it) or
// a subdirectory's cluster chain, seen as a row of 32-byte slots.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drives/disk_image/dir_entry.h"

namespace mivo::disk_image {

inline constexpr std::uint16_t kRootCluster = 0;

struct Directory {
    std::uint16_t cluster = kRootCluster;
    std::vector<std::size_t> slots;  // image offsets, in order
};

struct Entry {
    std::size_t index = 0;  // slot number in the directory
    DirRecord record;
};

// Throws ImageError when a subdirectory's chain is damaged.
Directory openDirectory(const std::string& image, std::uint16_t cluster, const std::string& where);

// The entries in use, in order: up to the end mark, skipping free slots and
// long-name pieces. Volume labels and "." / ".." are included.
std::vector<Entry> usedEntries(const std::string& image, const Directory& dir);

// Whether an entry is one a listing shows: not a volume label, not "." or "..".
bool isListed(const DirRecord& record);

// The entry named `name` (an upper-case packed name), if any; volume labels
// and dot entries never match.
bool findEntry(const std::string& image, const Directory& dir, const ShortName& name, Entry& found);

// A free slot for a new entry. A full subdirectory grows by one cluster; a
// full root throws RootFull.
std::size_t takeFreeSlot(std::string& image, Directory& dir, const std::string& where, const DirRecord& becoming);

// Frees the entry's slot and the long-name pieces just before it.
void freeSlot(std::string& image, const Directory& dir, std::size_t index);
// Frees only the long-name pieces before an entry (its short name changes).
void dropLongName(std::string& image, const Directory& dir, std::size_t index);

}  // namespace mivo::disk_image
