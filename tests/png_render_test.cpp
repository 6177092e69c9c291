// Pictures of the cell screen: pixels of written PNG files checked against
// the palette and against glyphs read from the console font file.
#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "devices/cp437.h"
#include "front/headless/screen_dump.h"
#include "front/picture/code_page_glyphs.h"
#include "front/png/font_file.h"
#include "front/png/png_encoder.h"
#include "harness.h"
#include "png_test_support.h"

namespace mivo::test {
namespace {

// The picture checks take their expected colours from this table, so an error in it could pass
// unnoticed there; PaletteIsThePcTextPalette compares it with literal values.
const std::array<Rgb, 16>& pal() { return textPalette(); }

// A font that cannot be loaded is thrown with the loader's message, which GoogleTest reports as a
// failure of the running test, so callers need no null check.
const PsfFont& font() {
    std::string error;
    const PsfFont* f = screenFont(error);
    if (!f) throw std::runtime_error(error);
    return *f;
}

// Every pixel of a cell shows this code point's glyph from the font file.
struct GlyphCell {
    // Both count from 1; cell 1,1 is the top left one inside the border.
    int row, col;
    char32_t cp;
    // Palette indexes 0 to 15. A blinking foreground must have its 16 taken off first, because
    // these index pal() directly.
    int fg, bg;
};
// A cell shows this 8x8 pattern, scaled to the cell: eight rows of eight,
// separated by spaces, '#' for the foreground.
struct Pattern {
    int row, col, fg, bg;
    // Needs at least 71 characters, eight rows of eight and seven separators, since checkPattern
    // indexes it without a bounds check. A trailing space does no harm.
    std::string rows;
};
// One pixel of the picture has this colour.
struct Pixel {
    // Counted from 0 at the top left of the whole picture, border included, unlike the cell
    // positions above.
    int x, y;
    int colour;
};
using Check = std::variant<GlyphCell, Pattern, Pixel>;

struct RenderCase {
    const char* name;
    // Gets a blank 40-column screen with the cursor hidden and may change the mode; the checks are
    // measured in the mode it leaves.
    std::function<void(Screen&)> draw;
    std::vector<Check> checks;
};

Screen blankScreen(DisplayMode mode) {
    Screen s;
    s.setMode(mode);
    // A shown cursor paints foreground over the bottom of its cell and would upset checks there.
    s.showCursor(false);
    return s;
}

// Rebuilds the cell from the font and counts differing pixels, so a bad cell gives one failure
// instead of up to 256. The ASSERT leaves only this helper; the caller goes on to its next check.
void checkGlyphCell(const DecodedPng& png, DisplayMode mode, const GlyphCell& c, const char* name) {
    const PsfFont& f = font();
    auto glyph = f.glyphFor(c.cp);
    // The unary plus turns the char32_t into an integer, so the message shows the code point in
    // hexadecimal.
    ASSERT_TRUE(glyph.has_value()) << name << ": the font has no glyph for U+" << std::hex << +c.cp;
    const int w = mode == DisplayMode::Text80 ? 8 : 16;
    // The border takes 40 pixels at the left and 20 at the top. Cell 25,80 in 80 columns starts at
    // 40 + 79 * 8 = 672 and 20 + 24 * 16 = 404.
    const int left = 40 + (c.col - 1) * w, top = 20 + (c.row - 1) * 16;
    int mismatches = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < w; ++x) {
            // Each font pixel is 16/8 = 2 tall; 2 wide in 40 columns, 1 in 80.
            bool set = f.pixel(*glyph, x * f.width() / w, y * f.height() / 16);
            Rgb want = pal()[static_cast<std::size_t>(set ? c.fg : c.bg)];
            if (!(png.at(left + x, top + y) == want)) ++mismatches;
        }
    EXPECT_EQ(mismatches, 0) << name << ": cell " << c.row << "," << c.col;
}

void checkPattern(const DecodedPng& png, DisplayMode mode, const Pattern& p, const char* name) {
    const int w = mode == DisplayMode::Text80 ? 8 : 16;
    const int left = 40 + (p.col - 1) * w, top = 20 + (p.row - 1) * 16;
    int mismatches = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < w; ++x) {
            // A pattern row takes nine characters with its separator and covers two pixel lines.
            // With w = 16, x = 5 and y = 7 the index is 3 * 9 + 2 = 29, the third character of the
            // fourth row.
            bool set = p.rows[static_cast<std::size_t>(y / 2 * 9 + x * 8 / w)] == '#';
            if (!(png.at(left + x, top + y) == pal()[static_cast<std::size_t>(set ? p.fg : p.bg)])) ++mismatches;
        }
    EXPECT_EQ(mismatches, 0) << name << ": cell " << p.row << "," << p.col;
}

TEST(PngRender, PixelsOfSmallScreens) {
    // clang-format off
    const std::vector<RenderCase> cases = {
        {"glyph cell, 40 columns",
         [](Screen& s) {
             s.put(1, 1, {'A', 14, 1});
         },
         {GlyphCell{1, 1, U'A', 14, 1}, Pixel{40, 20, 1}, Pixel{56, 20, 0}}},
        {"half block, 80 columns",
         [](Screen& s) {
             s.setMode(DisplayMode::Text80);
             s.showCursor(false);
             // This is the last cell of the text area, so x 680 beside it is already border, while
             // x 671 belongs to the blank cell in column 79.
             s.put(25, 80, {220, 12, 2});
         },
         {GlyphCell{25, 80, U'\u2584', 12, 2},
          // Upper half background, lower half foreground, 8 pixels wide.
          Pixel{672, 404, 2}, Pixel{679, 411, 2}, Pixel{672, 412, 12}, Pixel{679, 419, 12},
          Pixel{671, 419, 0}, Pixel{680, 419, 0}}},
        {"half block, 40 columns",
         [](Screen& s) {
             s.put(10, 20, {220, 15, 4});
         },
         {GlyphCell{10, 20, U'\u2584', 15, 4}, Pixel{344, 164, 4}, Pixel{359, 171, 4},
          Pixel{344, 172, 15}, Pixel{359, 179, 15}}},
        {"border all round, 40 columns",
         [](Screen& s) { s.setBorder(6); },
         {Pixel{0, 0, 6}, Pixel{39, 20, 6}, Pixel{40, 19, 6}, Pixel{680, 100, 6},
          Pixel{719, 439, 6}, Pixel{360, 420, 6}, Pixel{40, 20, 0}, Pixel{679, 419, 0}}},
        {"border, 80 columns",
         [](Screen& s) {
             // 80 cells of 8 pixels are as wide as 40 cells of 16, so the border must keep its
             // edges at 39/40 and 679/680.
             s.setMode(DisplayMode::Text80);
             s.showCursor(false);
             s.setBorder(13);
         },
         {Pixel{39, 200, 13}, Pixel{680, 200, 13}, Pixel{40, 200, 0}, Pixel{679, 200, 0}}},
        {"background colour",
         [](Screen& s) {
             // The fill reaches only the cells: the border pixel at 20,200 must stay colour 0.
             s.fill({' ', 7, 4});
         },
         {Pixel{40, 20, 4}, Pixel{400, 200, 4}, Pixel{679, 419, 4}, Pixel{20, 200, 0}}},
        {"every background and foreground",
         [](Screen& s) {
             // Code 219 is a solid block and shows only the foreground; the spaces in row 3 show
             // only the background, for which colours 0 to 7 are tried.
             for (int c = 0; c < 16; ++c) s.put(2, c + 1, {219, static_cast<std::uint8_t>(c), 0});
             for (int c = 0; c < 8; ++c) s.put(3, c + 1, {' ', 15, static_cast<std::uint8_t>(c)});
         },
         [] {
             std::vector<Check> v;
             // Samples a point 5 pixels inside each cell. Colour 15 is in column 16 of row 2, at x
             // 40 + 240 + 5 = 285 and y 41.
             for (int c = 0; c < 16; ++c) v.emplace_back(Pixel{40 + c * 16 + 5, 36 + 5, c});
             for (int c = 0; c < 8; ++c) v.emplace_back(Pixel{40 + c * 16 + 5, 52 + 5, c});
             return v;
         }()},
        {"blinking foregrounds drawn steady",
         [](Screen& s) {
             // Adding 16 to a foreground marks it as blinking. The picture must drop that bit: 25
             // is drawn as colour 9.
             s.put(1, 1, {219, 16 + 9, 0});
             s.put(1, 2, {'W', 16 + 14, 1});
         },
         {Pixel{40, 20, 9}, Pixel{55, 35, 9}, GlyphCell{1, 2, U'W', 14, 1}}},
        {"double box lines the font folds into single ones",
         [](Screen& s) {
             s.put(1, 1, {201, 11, 1});  // ╔
             s.put(1, 2, {205, 11, 1});  // ═
             s.put(2, 1, {186, 11, 1});  // ║
             s.put(2, 2, {206, 11, 1});  // ╬
             s.put(3, 1, {216, 11, 1});  // ╪
             s.put(3, 2, {196, 11, 1});  // ─ stays the font's
         },
         {Pattern{1, 1, 11, 1,
                  "........ ........ ........ ..###### ..#..... ..#..### ..#..#.. ..#..#.."},
          Pattern{1, 2, 11, 1,
                  "........ ........ ........ ######## ........ ######## ........ ........"},
          Pattern{2, 1, 11, 1,
                  "..#..#.. ..#..#.. ..#..#.. ..#..#.. ..#..#.. ..#..#.. ..#..#.. ..#..#.."},
          Pattern{2, 2, 11, 1,
                  "..#..#.. ..#..#.. ..#..#.. ###..### ........ ###..### ..#..#.. ..#..#.."},
          Pattern{3, 1, 11, 1,
                  "...##... ...##... ...##... ######## ...##... ######## ...##... ...##..."},
          GlyphCell{3, 2, U'\u2500', 11, 1}}},
        {"triangles and signs the font lacks or folds into arrows",
         [](Screen& s) {
             s.put(1, 1, {16, 15, 0});   // ►
             s.put(1, 2, {30, 15, 0});   // ▲
             s.put(1, 3, {24, 15, 0});   // ↑ stays the font's
             s.put(1, 4, {240, 15, 0});  // ≡
         },
         {Pattern{1, 1, 15, 0,
                  "#....... ###..... #####... #######. #####... ###..... #....... ........"},
          Pattern{1, 2, 15, 0,
                  "........ ...#.... ..###... .#####.. #######. ........ ........ ........"},
          GlyphCell{1, 3, U'\u2191', 15, 0},
          Pattern{1, 4, 15, 0,
                  "........ #######. ........ #######. ........ #######. ........ ........"}}},
        {"code 0 is a blank",
         [](Screen& s) {
             s.put(5, 5, {0, 15, 3});
         },
         {GlyphCell{5, 5, U' ', 15, 3}, Pixel{104, 84, 3}, Pixel{119, 99, 3}}},
        {"shown cursor underlines its cell's bottom quarter",
         [](Screen& s) {
             s.fill({' ', 15, 1});
             s.setCursor(3, 5);
             s.showCursor(true);
         },
         {Pixel{104, 52 + 11, 1}, Pixel{104, 52 + 12, 15}, Pixel{119, 52 + 15, 15},
          Pixel{120, 52 + 15, 1}}},
        {"hidden cursor is not drawn",
         [](Screen& s) {
             s.fill({' ', 15, 1});
             s.setCursor(3, 5);
         },
         {Pixel{104, 52 + 12, 1}, Pixel{119, 52 + 15, 1}}},
    };
    // clang-format on

    TempDir dir;
    for (const RenderCase& c : cases) {
        // A fresh screen for each case keeps modes, borders and cells from leaking into the next
        // one.
        Screen screen = blankScreen(DisplayMode::Text40);
        c.draw(screen);
        std::string error;
        // The cases share one path, so each write after the first has to replace the previous
        // picture.
        fs::path file = dir / "picture.png";
        ASSERT_TRUE(writeScreenPng(screen, file, error)) << c.name << ": " << error;
        DecodedPng png;
        ASSERT_TRUE(decodePng(readBytes(file), png)) << c.name;
        // 40 + 640 + 40 by 20 + 400 + 20. The size is asserted before any pixel is read because
        // DecodedPng::at does not check its bounds.
        ASSERT_EQ(png.width, 720) << c.name;
        ASSERT_EQ(png.height, 440) << c.name;
        for (const Check& check : c.checks) {
            if (auto* g = std::get_if<GlyphCell>(&check)) {
                checkGlyphCell(png, screen.mode(), *g, c.name);
            } else if (auto* pattern = std::get_if<Pattern>(&check)) {
                checkPattern(png, screen.mode(), *pattern, c.name);
            } else {
                // Pixel is the one alternative left; a fourth kind added to Check without its own
                // branch would make this throw.
                const Pixel& p = std::get<Pixel>(check);
                EXPECT_EQ(png.at(p.x, p.y), pal()[static_cast<std::size_t>(p.colour)])
                    << c.name << ": pixel " << p.x << "," << p.y;
            }
        }
    }
}

// A whole parsed dump (the title screen: logo blocks, a double-line box):
// every cell is its character's glyph in its colours (from the font, or the
// double lines drawn here), the border around it.
TEST(PngRender, ParsedDumpDrawsEveryCellFromTheFont) {
    Screen screen;
    ASSERT_TRUE(parseScreenDump(golden("title.dump"), screen));
    // Whatever cursor state the dump gives, the comparison below expects plain cells.
    screen.showCursor(false);
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeScreenPng(screen, dir / "title.png", error)) << error;
    DecodedPng png;
    ASSERT_TRUE(decodePng(readBytes(dir / "title.png"), png));
    const CodePageGlyphs glyphs(font());
    for (int row = 1; row <= Screen::kRows; ++row)
        for (int col = 1; col <= screen.columns(); ++col) {
            const Cell& cell = screen.at(row, col);
            if (glyphs.drawnHere(cell.ch)) {
                Pattern p{row, col, cell.fg & 15, cell.bg, ""};
                for (int y = 0; y < 8; ++y) {
                    // The pattern comes from the same glyph table the test asks about drawnHere,
                    // so this checks place, scale and colours; the shapes themselves are pinned by
                    // the literal patterns in PixelsOfSmallScreens.
                    for (int x = 0; x < 8; ++x) p.rows += glyphs[cell.ch].at(x, y) ? '#' : '.';
                    // Keeps the step of nine characters per row that checkPattern relies on.
                    p.rows += ' ';
                }
                checkPattern(png, screen.mode(), p, "title");
                continue;
            }
            char32_t cp = cell.ch == 0 ? U' ' : cp437ToUnicode(cell.ch);
            checkGlyphCell(png, screen.mode(), GlyphCell{row, col, cp, cell.fg & 15, cell.bg}, "title");
        }
    // Pixel 5,5 lies left of x 40 and above y 20, so it is border in both modes.
    EXPECT_EQ(png.at(5, 5), pal()[screen.border()]);
}

TEST(PngRender, PaletteIsThePcTextPalette) {
    const std::vector<std::uint32_t> want = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (std::size_t i = 0; i < 16; ++i) {
        Rgb c = pal()[i];
        // The channels are packed as red, green, blue from the top byte down: AA, 55, 00 gives
        // 0xAA5500, colour 6.
        EXPECT_EQ(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b), want[i]) << "colour " << i;
    }
}

}  // namespace
}  // namespace mivo::test
