/*
 * Turns one UTF-8 sequence into a code point and a code point back into bytes, using bit masks
 * alone and keeping no state.
 */
#include "devices/utf8.h"

namespace mivo {

Utf8Char decodeUtf8(std::string_view text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
    Utf8Char bad{U'\uFFFD', 1, false};
    // The lead and its extra bytes must fit in what is left: a lead 0xE2 needs 2 more, so with 2
    // bytes left 2 <= 2 refuses it.
    if (extra == 0 || text.size() - at <= extra) return bad;
    // The shift leaves the lead's payload mask: 0x1F, 0x0F or 0x07. For C3 A9 that gives 3, then 3
    // << 6 | 0x29 = 0xE9.
    char32_t cp = lead & (0x3Fu >> extra);
    for (std::size_t i = 1; i <= extra; ++i) {
        auto c = static_cast<unsigned char>(text[at + i]);
        if ((c & 0xC0) != 0x80) return bad;
        cp = cp << 6 | (c & 0x3Fu);
    }
    return {cp, extra + 1, true};
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace mivo
