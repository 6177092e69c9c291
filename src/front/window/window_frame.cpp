/*
 * Composes the window's content in software: the machine's screen, a status bar under it and, for
 * a menu, a box laid over the screen. screenWithMenu works in character cells, so its result goes
 * through drawFrame like any other screen. drawFrame makes pixels at the one fixed frame size, and
 * scaleFrame fits them into an area of another size at the place frameRect works out. Nothing is
 * kept between calls.
 */
#include "front/window/window_frame.h"

#include <algorithm>

#include "devices/display_colours.h"
#include "front/common/status_text.h"
#include "front/picture/code_page_glyphs.h"

namespace mivo {
namespace {

constexpr std::uint8_t kStatusFg = 0, kStatusBg = 7;
constexpr std::uint8_t kLightOn = 12, kLightOff = 8;
constexpr std::uint8_t kDriveLightGlyph = 0xFE;  // a small square
constexpr std::uint8_t kMenuFg = 0, kMenuBg = 7, kMenuTitleFg = 1;
constexpr std::uint8_t kSelectedFg = 15, kSelectedBg = 1;

// A host text in the Mivo's characters: printable ASCII as it is, anything
// else as '?', so no name can upset the columns.
std::string printable(const std::string& s) {
    std::string out;
    // The replacement goes byte by byte, so the length stays the same and a two-byte UTF-8 letter
    // becomes two question marks.
    for (unsigned char c : s) out += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
    return out;
}

// Red 0x12, green 0x34 and blue 0x56 give 0x123456; the top byte stays 0.
std::uint32_t packed(const Rgb& c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

}  // namespace

std::string statusText(const StatusView& view) {
    auto wide = [](const std::string& s) {
        std::u32string out;
        for (unsigned char c : printable(s)) out += static_cast<char32_t>(c);
        return out;
    };
    std::string line;
    // The four arguments pick the shared statusText, not this function. The wide function makes
    // host text printable before it goes into the facts.
    for (char32_t c : mivo::statusText(statusFacts(view, wide), kStatusColumns, statusKeyForms(true), U'~'))
        line += static_cast<char>(c);
    return line;
}

Screen screenWithMenu(const Screen& screen, const MenuView& menu) {
    // The menu is drawn on a copy, so the machine's own screen and cursor stay as they are.
    Screen s = screen;
    s.showCursor(false);
    const int columns = s.columns();
    std::string title = " " + printable(menu.title) + " ";
    std::string hint = printable(menu.hint);
    int inner = static_cast<int>(std::max(title.size() + 2, hint.size() + 2));
    for (const std::string& item : menu.items) inner = std::max(inner, static_cast<int>(item.size()) + 4);
    // inner leaves out the two edge columns, so on 80 columns it is at most 78 and the box still
    // fits.
    inner = std::min(inner, columns - 2);
    const int count = static_cast<int>(menu.items.size());
    // Four more rows go to the top edge, the divider, the hint and the bottom edge, so even the
    // longest menu leaves two rows of the screen free.
    const int visible = std::min(count, Screen::kRows - 6);
    const int height = visible + 4;
    const int width = inner + 2;
    const int top = 1 + (Screen::kRows - height) / 2;
    const int left = 1 + (columns - width) / 2;
    // Keeps the selected item near the middle without scrolling past either end: with 30 items, 19
    // visible and item 12 selected, first is 12 - 9 = 3; with item 28 selected, 19 is held to 11.
    const int first = std::clamp(menu.selected - visible / 2, 0, std::max(0, count - visible));

    auto put = [&](int row, int col, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg) {
        s.put(row, col, Cell{ch, fg, bg});
    };
    auto frameRow = [&](int row, std::uint8_t leftEdge, std::uint8_t fill, std::uint8_t rightEdge) {
        put(row, left, leftEdge, kMenuFg, kMenuBg);
        for (int x = 1; x < width - 1; ++x) put(row, left + x, fill, kMenuFg, kMenuBg);
        put(row, left + width - 1, rightEdge, kMenuFg, kMenuBg);
    };
    auto text = [&](int row, int col, const std::string& t, int room, std::uint8_t fg, std::uint8_t bg) {
        // Text beyond the room is cut off, so a long title or hint cannot run over the right edge.
        for (int i = 0; i < room && i < static_cast<int>(t.size()); ++i)
            put(row, col + i, static_cast<std::uint8_t>(t[static_cast<std::size_t>(i)]), fg, bg);
    };
    frameRow(top, 0xC9, 0xCD, 0xBB);  // double lines
    text(top, left + std::max(0, (width - static_cast<int>(title.size())) / 2), title, inner, kMenuTitleFg, kMenuBg);
    for (int i = 0; i < visible; ++i) {
        const int row = top + 1 + i;
        const int index = first + i;
        frameRow(row, 0xBA, ' ', 0xBA);
        const bool chosen = index == menu.selected;
        std::string label = " " + printable(menu.items[static_cast<std::size_t>(index)]);
        // This pads a short label, so that the selection colour spans the whole row, and cuts a
        // long one.
        label.resize(static_cast<std::size_t>(inner), ' ');
        text(row, left + 1, label, inner, chosen ? kSelectedFg : kMenuFg, chosen ? kSelectedBg : kMenuBg);
        // The arrow replaces the edge character that frameRow has just drawn, so it must come
        // after it.
        if (i == 0 && first > 0) put(row, left + width - 1, 0x18, kMenuFg, kMenuBg);  // more above
        if (i == visible - 1 && first + visible < count) put(row, left + width - 1, 0x19, kMenuFg, kMenuBg);
    }
    frameRow(top + visible + 1, 0xC7, 0xC4, 0xB6);
    frameRow(top + visible + 2, 0xBA, ' ', 0xBA);
    text(top + visible + 2, left + 1 + std::max(0, (inner - static_cast<int>(hint.size())) / 2), hint, inner, kMenuFg,
         kMenuBg);
    frameRow(top + visible + 3, 0xC8, 0xCD, 0xBC);
    return s;
}

std::vector<std::uint32_t> drawFrame(const Screen& screen, const StatusView& status, const PsfFont& font,
                                     bool flashed) {
    const auto& palette = textPalette();
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kFrameWidth * kFrameHeight));
    const ScreenPicture picture = drawScreen(screen, font);
    // The copy is by plain index, so the picture must be as wide as the frame for its rows to line
    // up, and it fills the frame from the top.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) frame[i] = packed(palette[picture.pixels[i] & 0x0F]);

    // The status bar: 8x16 cells, as the 80-column screen draws them.
    const CodePageGlyphs glyphs(font);
    const std::string text = statusText(status);
    const int top = kPictureHeight;
    // A flash swaps the bar's two colours; the drive light keeps its own.
    const std::uint8_t barFg = flashed ? kStatusBg : kStatusFg, barBg = flashed ? kStatusFg : kStatusBg;
    std::fill(frame.begin() + top * kFrameWidth, frame.end(), packed(palette[barBg]));
    for (int col = 0; col < kStatusColumns; ++col) {
        std::uint8_t ch = static_cast<std::uint8_t>(text[static_cast<std::size_t>(col)]);
        std::uint8_t fg = barFg;
        // The light takes the first column, whatever character the text has there.
        if (col == 0) {
            ch = kDriveLightGlyph;
            fg = status.driveLight ? kLightOn : kLightOff;
        }
        const GlyphMask& glyph = glyphs[ch];
        for (int y = 0; y < 16; ++y) {
            // The glyph starts two pixel rows below the bar's top, and column 3 starts at pixel
            // 24.
            std::uint32_t* out = &frame[static_cast<std::size_t>((top + 2 + y) * kFrameWidth + col * 8)];
            // The font's glyph is stretched to 8x16: with one 8 pixels high, y = 5 reads its row
            // 2. Only set pixels are written, as the fill above is the background.
            for (int x = 0; x < 8; ++x)
                if (glyph.at(x * glyph.width / 8, y * glyph.height / 16)) out[x] = packed(palette[fg]);
        }
    }
    return frame;
}

// An area 2.7 times the frame both ways gives 2, and one smaller than the frame still gives 1.
int frameScale(int width, int height) { return std::max(1, std::min(width / kFrameWidth, height / kFrameHeight)); }

FrameRect frameRect(int width, int height, WindowScale scale) {
    FrameRect r;
    if (scale == WindowScale::Whole) {
        const int whole = frameScale(width, height);
        r.width = kFrameWidth * whole;
        r.height = kFrameHeight * whole;
    } else if (static_cast<long>(width) * kFrameHeight <= static_cast<long>(height) * kFrameWidth) {
        // The test compares width / kFrameWidth with height / kFrameHeight, multiplied out so that
        // no division rounds. The max keeps later divisions by these sizes from dividing by zero.
        r.width = std::max(1, width);  // the width is what limits it
        r.height = std::max(1, static_cast<int>(static_cast<long>(r.width) * kFrameHeight / kFrameWidth));
    } else {
        r.height = std::max(1, height);
        r.width = std::max(1, static_cast<int>(static_cast<long>(r.height) * kFrameWidth / kFrameHeight));
    }
    // At whole scale the frame can be larger than the area, and the offset is then negative: 40
    // pixels too wide gives -20, which crops both sides alike.
    r.left = (width - r.width) / 2;
    r.top = (height - r.height) / 2;
    return r;
}

void scaleFrame(const std::vector<std::uint32_t>& frame, std::uint32_t* out, int width, int height, int pitch,
                WindowScale scale) {
    const FrameRect r = frameRect(width, height, scale);
    // The frame's column for each of the area's: the nearest, no blending.
    std::vector<int> column(static_cast<std::size_t>(std::max(width, 0)), -1);
    // Columns beside the picture keep -1, which the row loop below paints black.
    for (int x = 0; x < width; ++x) {
        const int fx = x - r.left;
        if (fx >= 0 && fx < r.width)
            column[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long>(fx) * kFrameWidth / r.width);
    }
    for (int y = 0; y < height; ++y) {
        // pitch counts pixels, not bytes, since it is added to a pointer to 32-bit values.
        std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * pitch;
        const int fy = y - r.top;
        if (fy < 0 || fy >= r.height) {
            std::fill(row, row + width, 0u);
            continue;
        }
        // fy is below r.height, so the result stays below kFrameHeight; at twice the size, fy = 5
        // reads row 2.
        const int sourceRow = static_cast<int>(static_cast<long>(fy) * kFrameHeight / r.height);
        const std::uint32_t* src = &frame[static_cast<std::size_t>(sourceRow * kFrameWidth)];
        for (int x = 0; x < width; ++x) {
            const int fx = column[static_cast<std::size_t>(x)];
            row[x] = fx < 0 ? 0u : src[fx];
        }
    }
}

}  // namespace mivo
