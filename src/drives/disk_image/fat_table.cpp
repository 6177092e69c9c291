/*
 * Reads and changes the packed 12-bit cluster links that tie a file's clusters together. Lookups
 * go through the first table copy, and setFatEntry repeats each change in both, so the copies stay
 * in step for the entries it writes. Chains are handled as lists of cluster numbers: clusterChain
 * reads one and checks it, allocateChain builds one from free clusters, and freeChain releases a
 * list read beforehand.
 */
#include "drives/disk_image/fat_table.h"

#include <algorithm>
#include <bitset>

#include "drives/disk_image/fat12_geometry.h"
#include "drives/disk_image/image_error.h"
#include "drives/disk_image/le_bytes.h"

namespace mivo::disk_image {
namespace {

bool isDataCluster(std::uint16_t c) { return c >= kFirstCluster && c <= kLastCluster; }

// Two entries share three bytes, so an entry starts at one and a half times its number. Cluster 2
// is at FAT byte 3, in the low 12 bits of the pair; cluster 3 is at byte 4, in the high 12 bits.
std::uint16_t readEntry(const std::string& image, std::size_t fat, std::uint16_t cluster) {
    std::size_t at = kFatOffset + fat * kFatBytes + cluster * 3u / 2u;
    std::uint16_t pair = le16(image, at);
    return (cluster & 1) ? static_cast<std::uint16_t>(pair >> 4) : static_cast<std::uint16_t>(pair & 0x0FFF);
}

void writeEntry(std::string& image, std::size_t fat, std::uint16_t cluster, std::uint16_t value) {
    std::size_t at = kFatOffset + fat * kFatBytes + cluster * 3u / 2u;
    unsigned pair = le16(image, at);
    // The pair also holds four bits of the neighbouring entry, which the mask keeps: the low four
    // for an odd cluster, the high four for an even one.
    if (cluster & 1)
        pair = (pair & 0x000Fu) | (unsigned{value} << 4);
    else
        pair = (pair & 0xF000u) | (value & 0x0FFFu);
    putLe16(image, at, pair);
}

}  // namespace

std::uint16_t fatEntry(const std::string& image, std::uint16_t cluster) { return readEntry(image, 0, cluster); }

void setFatEntry(std::string& image, std::uint16_t cluster, std::uint16_t value) {
    for (std::size_t fat = 0; fat < kFatCount; ++fat) writeEntry(image, fat, cluster, value);
}

void writeEmptyFats(std::string& image) {
    std::fill(image.begin() + kFatOffset, image.begin() + kRootOffset, '\0');
    // Entries 0 and 1 belong to no data cluster. With media byte 0xFD entry 0 becomes 0xFFD, and
    // each table starts with the bytes FD FF FF.
    setFatEntry(image, 0, 0xF00 | kMediaByte);
    setFatEntry(image, 1, kEndOfChain);
}

std::vector<std::uint16_t> clusterChain(const std::string& image, std::uint16_t start, const std::string& where) {
    if (!isDataCluster(start)) throw ImageError(ImageErrc::EntryPastEnd, where);
    std::bitset<kLastCluster + 1> seen;
    std::vector<std::uint16_t> chain;
    std::uint16_t c = start;
    for (;;) {
        // Stops a looping chain after at most 354 steps. Indexing `seen` is in range because both
        // `start` and each link are checked before they become `c`.
        if (seen[c]) throw ImageError(ImageErrc::ChainLoop, where);
        seen[c] = true;
        chain.push_back(c);
        std::uint16_t next = fatEntry(image, c);
        // Tested before the range check, which would otherwise report the end marker as a link
        // outside the disk.
        if (isEndOfChain(next)) return chain;
        if (!isDataCluster(next)) throw ImageError(ImageErrc::ChainOutside, where);
        c = next;
    }
}

std::uint16_t freeClusterCount(const std::string& image) {
    std::uint16_t n = 0;
    for (std::uint16_t c = kFirstCluster; c <= kLastCluster; ++c)
        if (fatEntry(image, c) == kFreeCluster) ++n;
    return n;
}

std::vector<std::uint16_t> allocateChain(std::string& image, std::size_t count, const std::string& where) {
    std::vector<std::uint16_t> chain;
    for (std::uint16_t c = kFirstCluster; c <= kLastCluster && chain.size() < count; ++c)
        if (fatEntry(image, c) == kFreeCluster) chain.push_back(c);
    // The FAT has not been touched yet, so a shortage leaves it unchanged.
    if (chain.size() < count) throw ImageError(ImageErrc::DiskFull, where);
    // Each cluster points to the next and the last is marked as the end: for 5, 6, 9 the entries
    // become 6, 9 and 0xFFF.
    for (std::size_t i = 0; i < chain.size(); ++i)
        setFatEntry(image, chain[i], i + 1 < chain.size() ? chain[i + 1] : kEndOfChain);
    return chain;
}

// Needs the complete list up front, because clearing an entry destroys the link to the next
// cluster.
void freeChain(std::string& image, const std::vector<std::uint16_t>& chain) {
    for (std::uint16_t c : chain) setFatEntry(image, c, kFreeCluster);
}

}  // namespace mivo::disk_image
