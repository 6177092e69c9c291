// The one diskette format the Mivo's drives take as an image: 360 KB, FAT12,
// two sides of 40 tracks of 9 sectors of 512 bytes, clusters of two sectors.
#pragma once
#include <cstddef>
#include <cstdint>

namespace mivo::disk_image {

inline constexpr std::size_t kSectorBytes = 512;
inline constexpr std::size_t kSectorsPerCluster = 2;
inline constexpr std::size_t kClusterBytes = kSectorBytes * kSectorsPerCluster;
inline constexpr std::size_t kReservedSectors = 1;
inline constexpr std::size_t kFatCount = 2;
inline constexpr std::size_t kSectorsPerFat = 2;
inline constexpr std::size_t kRootEntries = 112;
inline constexpr std::size_t kTotalSectors = 720;
inline constexpr std::size_t kSectorsPerTrack = 9;
inline constexpr std::size_t kHeads = 2;
inline constexpr std::uint8_t kMediaByte = 0xFD;

inline constexpr std::size_t kEntryBytes = 32;
inline constexpr std::size_t kImageBytes = kTotalSectors * kSectorBytes;  // 368,640
inline constexpr std::size_t kFatOffset = kReservedSectors * kSectorBytes;
inline constexpr std::size_t kFatBytes = kSectorsPerFat * kSectorBytes;
inline constexpr std::size_t kRootOffset = kFatOffset + kFatCount * kFatBytes;
inline constexpr std::size_t kRootBytes = kRootEntries * kEntryBytes;
inline constexpr std::size_t kDataOffset = kRootOffset + kRootBytes;

// Data clusters are numbered from 2; 354 of them fill the rest of the disk.
inline constexpr std::uint16_t kFirstCluster = 2;
inline constexpr std::uint16_t kClusterCount = static_cast<std::uint16_t>((kImageBytes - kDataOffset) / kClusterBytes);
inline constexpr std::uint16_t kLastCluster = kFirstCluster + kClusterCount - 1;
inline constexpr std::size_t kDataBytes = std::size_t{kClusterCount} * kClusterBytes;  // 362,496

static_assert(kDataOffset + kDataBytes == kImageBytes);

inline constexpr std::size_t clusterOffset(std::uint16_t cluster) {
    return kDataOffset + std::size_t(cluster - kFirstCluster) * kClusterBytes;
}

}  // namespace mivo::disk_image
