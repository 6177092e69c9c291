// Little-endian fields inside an image buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace mivo::disk_image {

// Reads and writes little-endian numbers at byte offsets in an image, building the wider fields
// from single bytes. Going through uint8_t keeps a byte such as 0xFD from turning negative when
// widened. Callers must keep the whole field inside the buffer.
inline std::uint8_t byteAt(const std::string& b, std::size_t at) { return static_cast<std::uint8_t>(b[at]); }
inline std::uint16_t le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(byteAt(b, at) | (byteAt(b, at + 1) << 8));
}
inline std::uint32_t le32(const std::string& b, std::size_t at) {
    return std::uint32_t{le16(b, at)} | (std::uint32_t{le16(b, at + 2)} << 16);
}
inline void putByte(std::string& b, std::size_t at, unsigned v) { b[at] = static_cast<char>(v & 0xFF); }
// Bits above the low 16 are dropped.
inline void putLe16(std::string& b, std::size_t at, unsigned v) {
    putByte(b, at, v);
    putByte(b, at + 1, v >> 8);
}
inline void putLe32(std::string& b, std::size_t at, std::uint32_t v) {
    putLe16(b, at, v & 0xFFFF);
    putLe16(b, at + 2, v >> 16);
}

}  // namespace mivo::disk_image
