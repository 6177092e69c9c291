// Directory entries: 32 bytes each, an 8.3 name in 11 space-padded bytes,
// attributes, the time and date of the last write, the first cluster and
// the size.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mivo::disk_image {

inline constexpr std::uint8_t kAttrReadOnly = 0x01;
inline constexpr std::uint8_t kAttrHidden = 0x02;
inline constexpr std::uint8_t kAttrSystem = 0x04;
inline constexpr std::uint8_t kAttrVolume = 0x08;
inline constexpr std::uint8_t kAttrDirectory = 0x10;
inline constexpr std::uint8_t kAttrArchive = 0x20;
inline constexpr std::uint8_t kAttrLongName = 0x0F;  // a long-name piece, not a file

inline constexpr std::uint8_t kEndMark = 0x00;      // first byte: no entries from here on
inline constexpr std::uint8_t kDeletedMark = 0xE5;  // first byte: a free slot

// New entries are stamped 1-01-80 12:00a: the Mivo keeps no clock.
inline constexpr std::uint16_t kNewEntryDate = 0x0021;
inline constexpr std::uint16_t kNewEntryTime = 0x0000;

using ShortName = std::array<char, 11>;

// The 11-byte form of a valid 8.3 name, upper case; nullopt for anything
// else ("", ".", "..", "a.b.c", "toolongname", "x?y", "a b").
std::optional<ShortName> packName(std::string_view name);
// "CONFIG.SYS" from "CONFIG  SYS" (a leading 0x05 stands for 0xE5).
std::string unpackName(const ShortName& name);
bool isDotEntry(const ShortName& name);  // "." or ".."
// The name as lookups compare it: lower-case letters, which some tools store, fold to upper case.
ShortName foldedName(const ShortName& name);

struct DirRecord {
    ShortName name{};
    std::uint8_t attributes = 0;
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    std::uint16_t cluster = 0;
    std::uint32_t size = 0;
};

DirRecord readRecord(const std::string& image, std::size_t at);
// Writes all 32 bytes; the fields DirRecord does not hold are zero.
void writeRecord(std::string& image, std::size_t at, const DirRecord& record);

// One entry as a listing shows it.
struct DirEntryInfo {
    std::string name;  // "CONFIG.SYS", "OPTSET"
    std::uint8_t attributes = 0;
    std::uint32_t size = 0;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    bool isDirectory() const { return (attributes & kAttrDirectory) != 0; }
};

struct DosDate {
    int year, month, day;
};
struct DosTime {
    int hour, minute, second;
};
DosDate decodeDate(std::uint16_t date);
DosTime decodeTime(std::uint16_t time);

}  // namespace mivo::disk_image
