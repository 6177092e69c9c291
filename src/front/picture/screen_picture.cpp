/*
 * Paints the cell screen into a buffer of colour numbers: the whole picture is filled with the
 * border colour, then each cell is drawn over it from its glyph mask, scaled to the cell's size.
 * The glyph set is built afresh from the font on every call.
 */
#include "front/picture/screen_picture.h"

#include "front/picture/code_page_glyphs.h"

namespace mivo {

int pictureCellWidth(DisplayMode mode) { return mode == DisplayMode::Text80 ? 8 : 16; }

ScreenPicture drawScreen(const Screen& screen, const PsfFont& font) {
    ScreenPicture p;
    p.pixels.assign(static_cast<std::size_t>(p.width * p.height), screen.border() & 0x0F);
    const int cellW = pictureCellWidth(screen.mode());
    const int cellH = kPictureCellHeight;

    const CodePageGlyphs glyphs(font);

    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int col = 1; col <= screen.columns(); ++col) {
            const Cell& cell = screen.at(row, col);
            const std::uint8_t fg = cell.fg & 0x0F;
            const std::uint8_t bg = cell.bg & 0x07;
            const GlyphMask& glyph = glyphs[cell.ch];
            const bool cursor = screen.cursorShown() && row == screen.cursorRow() && col == screen.cursorCol();
            // Rows and columns count from 1. In 80 columns the last cell starts at 40 + 79 * 8 =
            // 672 and ends at 680, leaving the right border.
            const int left = kPictureBorderX + (col - 1) * cellW;
            const int top = kPictureBorderY + (row - 1) * cellH;
            for (int y = 0; y < cellH; ++y) {
                // An 8-row glyph shows each row twice: y = 0 and 1 give row 0, 14 and 15 give row
                // 7.
                const int fy = y * glyph.height / cellH;
                const bool underline = cursor && y >= cellH * 3 / 4;
                std::uint8_t* out = &p.pixels[static_cast<std::size_t>((top + y) * p.width + left)];
                for (int x = 0; x < cellW; ++x) out[x] = underline || glyph.at(x * glyph.width / cellW, fy) ? fg : bg;
            }
        }
    }
    return p;
}

}  // namespace mivo
