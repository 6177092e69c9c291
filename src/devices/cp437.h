// Code page 437: the Mivo's character set, and its mapping to Unicode.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "devices/utf8.h"

namespace mivo {

// The Unicode code point shown for a code page 437 byte (code 0 shows as a space).
char32_t cp437ToUnicode(std::uint8_t code);

// The UTF-8 form of a code page 437 byte.
std::string cp437ToUtf8(std::uint8_t code);

// The code page 437 byte for a Unicode code point; returns false when there is none.
bool unicodeToCp437(char32_t cp, std::uint8_t& out);

// Converts UTF-8 text to code page 437 bytes. Screens are written in the source
// as UTF-8 so they read as they look; they are stored and printed as single bytes.
// Characters without a code page 437 form become '?'.
std::string cp437(std::string_view utf8);

}  // namespace mivo
