// The file allocation table: 12-bit entries, one per cluster, kept twice.
// Reads use the first copy; every change is made to both.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mivo::disk_image {

inline constexpr std::uint16_t kFreeCluster = 0x000;
inline constexpr std::uint16_t kEndOfChain = 0xFFF;
inline constexpr bool isEndOfChain(std::uint16_t v) { return v >= 0xFF8; }

std::uint16_t fatEntry(const std::string& image, std::uint16_t cluster);
void setFatEntry(std::string& image, std::uint16_t cluster, std::uint16_t value);

// Writes both empty FATs: the media descriptor entries and every cluster free.
void writeEmptyFats(std::string& image);

// The clusters of the chain that starts at `start`, in order. Throws
// ImageError: EntryPastEnd when `start` is not a data cluster, ChainOutside
// when a link leads to a free, bad or nonexistent cluster, ChainLoop when the
// chain returns to itself. `where` names the owner in the error.
std::vector<std::uint16_t> clusterChain(const std::string& image, std::uint16_t start, const std::string& where);

std::uint16_t freeClusterCount(const std::string& image);

// Takes the `count` lowest free clusters, links them into one chain and
// returns them; DiskFull (nothing changed) when there are not enough.
std::vector<std::uint16_t> allocateChain(std::string& image, std::size_t count, const std::string& where);

// Marks every cluster of a chain free.
void freeChain(std::string& image, const std::vector<std::uint16_t>& chain);

}  // namespace mivo::disk_image
