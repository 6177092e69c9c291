/*
 * Decodes a PSF console font from bytes in memory and answers lookups on it. Parsing checks the
 * header of either version, copies the bitmaps out, then reads the Unicode table into a map from
 * code point to glyph number. The result keeps its own copies, so the input bytes are not needed
 * afterwards. A caller turns a code point into a glyph number first, then tests that glyph's
 * pixels one at a time.
 */
#include "front/picture/psf_font.h"

#include "devices/utf8.h"

namespace mivo {
namespace {

// Callers check that both bytes exist. The casts to unsigned char keep bytes above 0x7F from being
// sign-extended into the upper bits.
std::uint32_t le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t le32(const std::string& b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

}  // namespace

std::optional<PsfFont> PsfFont::parse(const std::string& b, const std::string& name, std::string& error) {
    PsfFont f;
    std::size_t glyphStart = 0;
    bool hasTable = false;
    bool psf2 = false;
    auto bad = [&](const std::string& why) {
        error = name + " is not a usable PSF font: " + why;
        return std::nullopt;
    };
    // Version 1 has a 4-byte header and a fixed width of 8, so a row is one byte and the height
    // alone gives the glyph's size.
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0x36 && static_cast<unsigned char>(b[1]) == 0x04) {
        unsigned mode = static_cast<unsigned char>(b[2]);
        f.width_ = 8;
        f.height_ = static_cast<unsigned char>(b[3]);
        f.glyphCount_ = (mode & 0x01) ? 512 : 256;
        hasTable = (mode & 0x06) != 0;
        glyphStart = 4;
    } else if (b.size() >= 32 && le32(b, 0) == 0x864AB572u) {
        std::uint32_t headerSize = le32(b, 8), flags = le32(b, 12), count = le32(b, 16), charSize = le32(b, 20),
                      height = le32(b, 24), width = le32(b, 28);
        // These limits also bound the size computed below: at most 8 bytes by 64 rows by 65536
        // glyphs, 32 MiB, so the product cannot overflow.
        if (width == 0 || height == 0 || width > 64 || height > 64 || count == 0 || count > 65536)
            return bad("implausible glyph size or count");
        f.width_ = static_cast<int>(width);
        f.height_ = static_cast<int>(height);
        f.glyphCount_ = count;
        // Rows are padded to whole bytes: a 12x16 glyph takes 2 * 16 = 32 bytes.
        if (charSize != (width + 7) / 8 * height) return bad("glyph size does not match its dimensions");
        if (headerSize < 32 || headerSize > b.size()) return bad("truncated header");
        hasTable = (flags & 1) != 0;
        glyphStart = headerSize;
        psf2 = true;
    } else {
        return bad("no PSF signature");
    }
    if (f.height_ == 0) return bad("glyphs have no height");
    f.bytesPerRow_ = static_cast<std::size_t>(f.width_ + 7) / 8;
    std::size_t glyphBytes = f.bytesPerRow_ * static_cast<std::size_t>(f.height_) * f.glyphCount_;
    // Both branches leave glyphStart within the data, so the subtraction cannot wrap below zero.
    if (b.size() - glyphStart < glyphBytes) return bad("truncated glyphs");
    f.bitmaps_.assign(b.begin() + static_cast<std::ptrdiff_t>(glyphStart),
                      b.begin() + static_cast<std::ptrdiff_t>(glyphStart + glyphBytes));
    if (!hasTable) return bad("no Unicode table");

    // The Unicode table: for each glyph in turn, the code points it shows,
    // then sequences (which a single cell never needs), then a terminator.
    std::size_t at = glyphStart + glyphBytes;
    for (std::size_t g = 0; g < f.glyphCount_; ++g) {
        bool inSequence = false;
        for (;;) {
            if (psf2) {
                if (at >= b.size()) return bad("truncated Unicode table");
                unsigned char c = static_cast<unsigned char>(b[at]);
                if (c == 0xFF) {
                    ++at;
                    break;
                }
                // The bytes 0xFE and 0xFF never occur in UTF-8, so they can be tested before
                // decoding. Once a sequence starts, the glyph's remaining entries are decoded only
                // to step over them.
                if (c == 0xFE) {
                    inSequence = true;
                    ++at;
                    continue;
                }
                Utf8Char u = decodeUtf8(b, at);
                if (!u.valid) return bad("malformed Unicode table");
                at += u.length;
                // emplace keeps the first entry: a code point listed under glyphs 3 and 7 stays
                // with 3.
                if (!inSequence) f.unicode_.emplace(u.cp, g);
            } else {
                if (at + 2 > b.size()) return bad("truncated Unicode table");
                std::uint32_t v = le16(b, at);
                at += 2;
                if (v == 0xFFFF) break;
                if (v == 0xFFFE) {
                    inSequence = true;
                    continue;
                }
                if (!inSequence) f.unicode_.emplace(static_cast<char32_t>(v), g);
            }
        }
    }
    return f;
}

std::optional<std::size_t> PsfFont::glyphFor(char32_t cp) const {
    auto it = unicode_.find(cp);
    if (it == unicode_.end()) return std::nullopt;
    return it->second;
}

std::size_t PsfFont::glyphOrFallback(char32_t cp) const {
    for (char32_t c : {cp, char32_t{0xFFFD}, char32_t{'?'}})
        if (auto g = glyphFor(c)) return *g;
    return 0;
}

bool PsfFont::pixel(std::size_t glyph, int x, int y) const {
    if (glyph >= glyphCount_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    // With 12x16 glyphs (2 bytes a row), glyph 2 at y = 3 starts at (2 * 16 + 3) * 2 = 70. Pixel x
    // = 9 is then in byte 71, shifted down by 6, since the leftmost pixel is the highest bit.
    std::size_t row = (glyph * static_cast<std::size_t>(height_) + static_cast<std::size_t>(y)) * bytesPerRow_;
    std::uint8_t byte = bitmaps_[row + static_cast<std::size_t>(x / 8)];
    return (byte >> (7 - x % 8)) & 1;
}

}  // namespace mivo
