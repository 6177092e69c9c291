// UTF-8: the one decoder and encoder of the house (the source's screen texts,
// screen dumps, font tables and the terminal's text all go through these).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace mivo {

struct Utf8Char {
    char32_t cp = 0;         // the code point; U+FFFD when not valid
    std::size_t length = 1;  // bytes taken (1 for a byte that starts no valid sequence)
    bool valid = false;
};

// Decodes the sequence that starts at `at` (which must be inside `text`). A
// lead byte that starts nothing, a sequence cut short or a byte that does not
// continue it is not valid and takes one byte.
Utf8Char decodeUtf8(std::string_view text, std::size_t at);

// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace mivo
