// The 256 glyphs of code page 437 as the pictures draw them: from the console
// font through its Unicode table, except for the characters the font lacks or
// folds into another character's glyph (its double box lines are single ones,
// its triangles arrows), which are drawn here so that each looks as it should.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "front/picture/psf_font.h"

namespace mivo {

struct GlyphMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;  // row by row, 1 where the foreground shows
    bool at(int x, int y) const { return bits[static_cast<std::size_t>(y * width + x)] != 0; }
};

class CodePageGlyphs {
  public:
    explicit CodePageGlyphs(const PsfFont& font);
    const GlyphMask& operator[](std::uint8_t code) const { return glyphs_[code]; }
    // Whether the glyph was drawn here rather than taken from the font.
    bool drawnHere(std::uint8_t code) const { return drawn_[code]; }

  private:
    std::array<GlyphMask, 256> glyphs_;
    std::array<bool, 256> drawn_{};
};

// The 8x8 glyph drawn here for a code, or an empty mask when the font's own
// glyph is always right for it (letters, single box lines, blocks ...).
GlyphMask drawnGlyph(std::uint8_t code);

}  // namespace mivo
