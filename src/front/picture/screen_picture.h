// The cell screen drawn as a picture, the way the Mivo's display shows it on
// a 4:3 monitor: 25 rows of glyphs inside a border of the border colour.
//
// 40 columns: each 8x8 glyph is drawn 16 pixels wide and 16 tall; 80 columns:
// 8 wide and 16 tall. The border is 40 pixels left and right and 20 above and
// below, so either mode makes a 720x440 picture.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "devices/display_colours.h"
#include "devices/screen.h"
#include "front/picture/psf_font.h"

namespace mivo {

inline constexpr int kPictureBorderX = 40;
inline constexpr int kPictureBorderY = 20;
inline constexpr int kPictureCellHeight = 16;
inline constexpr int kPictureWidth = 720;
inline constexpr int kPictureHeight = 440;

// The width of a cell in the picture for a display mode.
int pictureCellWidth(DisplayMode mode);

// A picture whose pixels are colour numbers 0-15 of textPalette().
struct ScreenPicture {
    int width = kPictureWidth;
    int height = kPictureHeight;
    std::vector<std::uint8_t> pixels;  // row by row, one colour number each
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Draws the screen with the font's glyphs (CodePageGlyphs). Blinking foregrounds (16-31) are drawn
// in their steady colours; a shown cursor is the underline in the bottom quarter of its cell, in
// that cell's foreground colour.
ScreenPicture drawScreen(const Screen& screen, const PsfFont& font);

}  // namespace mivo
