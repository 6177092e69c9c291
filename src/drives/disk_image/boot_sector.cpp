/*
 * Writes and checks the first sector of a diskette image held in a string. writeBootSector clears
 * the sector, then lays down the jump, the disk parameters, the start-up code and the message that
 * code prints. checkBootSector compares the layout parameters with the same geometry constants, so
 * the writer and the check must change together. writeBootLabel touches only the label field of a
 * sector that is already there.
 */
#include "drives/disk_image/boot_sector.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "drives/disk_image/fat12_geometry.h"
#include "drives/disk_image/image_error.h"
#include "drives/disk_image/le_bytes.h"

namespace mivo::disk_image {
namespace {

// BPB field offsets.
constexpr std::size_t kOem = 0x03, kBytesPerSector = 0x0B, kSecPerCluster = 0x0D, kReserved = 0x0E, kFats = 0x10,
                      kRootCount = 0x11, kTotal16 = 0x13, kMedia = 0x15, kFatSectors = 0x16, kTrackSectors = 0x18,
                      kHeadCount = 0x1A, kHidden = 0x1C, kTotal32 = 0x20, kDriveNumber = 0x24, kExtSignature = 0x26,
                      kSerial = 0x27, kLabel = 0x2B, kFsType = 0x36, kCode = 0x3E;

// Exactly eight characters: they fill offsets 0x03 to 0x0A, right up to the bytes-per-sector field
// at 0x0B.
constexpr std::string_view kOemName = "MIVOFMT1";
constexpr std::uint32_t kSerialNumber = 0x4D49'0360;  // fixed, so images are reproducible

// Sets DS and the stack, prints the zero-ended message that follows the code
// through the video BIOS, waits for a key and asks the BIOS to boot again.
// clang-format off
constexpr std::uint8_t kStartUpCode[] = {
    0xFA,              // cli
    0x31, 0xC0,        // xor ax,ax
    0x8E, 0xD8,        // mov ds,ax
    0x8E, 0xD0,        // mov ss,ax
    0xBC, 0x00, 0x7C,  // mov sp,7C00h
    0xFB,              // sti
    0xFC,              // cld
    0xBE, 0x61, 0x7C,  // mov si,7C61h (the message)
    0xAC,              // next: lodsb
    0x84, 0xC0,        // test al,al
    0x74, 0x09,        // jz done
    0xB4, 0x0E,        // mov ah,0Eh
    0xBB, 0x07, 0x00,  // mov bx,0007h
    0xCD, 0x10,        // int 10h
    0xEB, 0xF2,        // jmp next
    0x31, 0xC0,        // done: xor ax,ax
    0xCD, 0x16,        // int 16h
    0xCD, 0x19,        // int 19h
};
// clang-format on
static_assert(kCode + sizeof kStartUpCode == 0x61, "the message address in the code");

// The zero that ends the message is not part of this view: the fill at the start of
// writeBootSector supplies it, so the text must stop before offset 510.
constexpr std::string_view kMessage =
    "\r\nThis Mivo diskette holds no start-up files.\r\n"
    "Put in a start-up diskette and press a key.\r\n";

// Copies the characters only, with no padding or ending zero; the caller makes sure they fit at
// that offset.
void putText(std::string& b, std::size_t at, std::string_view text) {
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

void writeBootSector(std::string& image) {
    std::fill(image.begin(), image.begin() + kSectorBytes, '\0');
    putByte(image, 0, 0xEB);
    // A short jump counts from the byte after its own two, so 0x3E - 2 = 0x3C lands on the code at
    // 0x3E.
    putByte(image, 1, kCode - 2);
    putByte(image, 2, 0x90);
    putText(image, kOem, kOemName);
    putLe16(image, kBytesPerSector, kSectorBytes);
    putByte(image, kSecPerCluster, kSectorsPerCluster);
    putLe16(image, kReserved, kReservedSectors);
    putByte(image, kFats, kFatCount);
    putLe16(image, kRootCount, kRootEntries);
    putLe16(image, kTotal16, kTotalSectors);
    putByte(image, kMedia, kMediaByte);
    putLe16(image, kFatSectors, kSectorsPerFat);
    putLe16(image, kTrackSectors, kSectorsPerTrack);
    putLe16(image, kHeadCount, kHeads);
    putLe32(image, kHidden, 0);
    // The 720 sectors fit the 16-bit total, so this one stays zero.
    putLe32(image, kTotal32, 0);
    putByte(image, kDriveNumber, 0x00);
    putByte(image, kExtSignature, 0x29);
    putLe32(image, kSerial, kSerialNumber);
    putText(image, kLabel, "NO NAME    ");
    putText(image, kFsType, "FAT12   ");
    std::copy(std::begin(kStartUpCode), std::end(kStartUpCode), image.begin() + kCode);
    putText(image, kCode + sizeof kStartUpCode, kMessage);
    // 0x55, 0xAA in the last two bytes is the signature a BIOS looks for in a boot sector.
    putByte(image, 510, 0x55);
    putByte(image, 511, 0xAA);
}

void writeBootLabel(std::string& image, std::string_view label) {
    // Without the 0x29 signature the label's bytes may belong to boot code, so they are left
    // alone.
    if (byteAt(image, kExtSignature) != 0x29) return;
    std::string field(label.empty() ? std::string_view("NO NAME") : label.substr(0, 11));
    // Pads to the field's full 11 bytes, so a short label leaves nothing of a longer one behind.
    field.resize(11, ' ');
    putText(image, kLabel, field);
}

void checkBootSector(const std::string& image) {
    auto bad = [](const char* what) { throw ImageError(ImageErrc::BadBootSector, what); };
    // The size is tested first because the reads below use fixed offsets into the image.
    if (image.size() != kImageBytes) throw ImageError(ImageErrc::WrongImageSize, "");
    std::uint8_t jump = byteAt(image, 0);
    if (jump != 0xEB && jump != 0xE9) bad("no jump instruction");
    if (le16(image, kBytesPerSector) != kSectorBytes) bad("bytes per sector");
    if (byteAt(image, kSecPerCluster) != kSectorsPerCluster) bad("sectors per cluster");
    if (le16(image, kReserved) != kReservedSectors) bad("reserved sectors");
    if (byteAt(image, kFats) != kFatCount) bad("number of FATs");
    if (le16(image, kRootCount) != kRootEntries) bad("root entries");
    std::uint32_t total = le16(image, kTotal16);
    // A zero 16-bit total means the count is in the 32-bit field.
    if (total == 0) total = le32(image, kTotal32);
    if (total != kTotalSectors) bad("total sectors");
    if (byteAt(image, kMedia) != kMediaByte) bad("media byte");
    if (le16(image, kFatSectors) != kSectorsPerFat) bad("sectors per FAT");
}

}  // namespace mivo::disk_image
