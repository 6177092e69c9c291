/*
 * Converts between the raw bytes of a 32-byte directory entry and values that other code can work
 * with. packName and unpackName turn a name into its padded form and back, readRecord and
 * writeRecord move a whole entry at a given image offset, and the two decoders split the packed
 * date and time words.
 */
#include "drives/disk_image/dir_entry.h"

#include <algorithm>
#include <cstring>

#include "drives/disk_image/le_bytes.h"

namespace mivo::disk_image {
namespace {

bool validNameChar(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the string's ending zero, so a zero byte has to be ruled out first.
    return c >= 128 || (c != 0 && std::strchr("$%'-_@{}~`!#()&^", c) != nullptr);
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::optional<ShortName> packName(std::string_view name) {
    auto dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    // "." and ".." stop here with an empty base; a second dot, as in "a.b.c", stays in ext and
    // fails the character check.
    if (base.empty() || base.size() > 8 || ext.size() > 3) return std::nullopt;
    if (dot != std::string_view::npos && ext.empty()) return std::nullopt;  // "NAME."
    ShortName out;
    out.fill(' ');
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (!validNameChar(static_cast<unsigned char>(base[i]))) return std::nullopt;
        out[i] = upper(base[i]);
    }
    for (std::size_t i = 0; i < ext.size(); ++i) {
        if (!validNameChar(static_cast<unsigned char>(ext[i]))) return std::nullopt;
        out[8 + i] = upper(ext[i]);
    }
    // A first byte of 0xE5 would mark the slot as free, so a name that really starts with it is
    // stored with 0x05.
    if (static_cast<unsigned char>(out[0]) == kDeletedMark) out[0] = 0x05;
    return out;
}

std::string unpackName(const ShortName& name) {
    std::string base(name.begin(), name.begin() + 8);
    std::string ext(name.begin() + 8, name.end());
    // For an all-space part find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is
    // erased.
    base.erase(base.find_last_not_of(' ') + 1);
    ext.erase(ext.find_last_not_of(' ') + 1);
    if (!base.empty() && base[0] == 0x05) base[0] = static_cast<char>(kDeletedMark);
    return ext.empty() ? base : base + "." + ext;
}

bool isDotEntry(const ShortName& name) {
    static constexpr ShortName dot{'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    static constexpr ShortName dotdot{'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    return name == dot || name == dotdot;
}

ShortName foldedName(const ShortName& name) {
    ShortName out = name;
    for (char& c : out) c = upper(c);
    return out;
}

DirRecord readRecord(const std::string& image, std::size_t at) {
    DirRecord r;
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(at), r.name.size(), r.name.begin());
    r.attributes = byteAt(image, at + 11);
    r.time = le16(image, at + 22);
    r.date = le16(image, at + 24);
    r.cluster = le16(image, at + 26);
    r.size = le32(image, at + 28);
    return r;
}

void writeRecord(std::string& image, std::size_t at, const DirRecord& record) {
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at), 32, '\0');
    std::copy(record.name.begin(), record.name.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    putByte(image, at + 11, record.attributes);
    putLe16(image, at + 22, record.time);
    putLe16(image, at + 24, record.date);
    putLe16(image, at + 26, record.cluster);
    putLe32(image, at + 28, record.size);
}

// The year since 1980 sits above 4 bits of month and 5 of day: 0x0021 gives 1980, month 1, day 1.
DosDate decodeDate(std::uint16_t date) { return {1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F}; }

// Seconds are stored halved to fit 5 bits, so only even ones come out.
DosTime decodeTime(std::uint16_t time) { return {time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2}; }

}  // namespace mivo::disk_image
