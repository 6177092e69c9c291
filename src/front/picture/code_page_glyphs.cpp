#include "front/picture/code_page_glyphs.h"

#include <algorithm>
#include <map>
#include <optional>

#include "devices/cp437.h"

namespace mivo {
namespace {

constexpr int kSize = 8;
constexpr std::size_t kCells = kSize * kSize;

// The arms of a box-drawing character: up, down, left, right; 0 none,
// 1 single line, 2 double line.
struct Arms {
    int up, down, left, right;
};

// Code page 437's box characters that have a double line.
const std::map<std::uint8_t, Arms>& doubleBoxArms() {
    // clang-format off
    static const std::map<std::uint8_t, Arms> arms = {
        {181, {1, 1, 2, 0}}, {182, {2, 2, 1, 0}}, {183, {0, 2, 1, 0}}, {184, {0, 1, 2, 0}},
        {185, {2, 2, 2, 0}}, {186, {2, 2, 0, 0}}, {187, {0, 2, 2, 0}}, {188, {2, 0, 2, 0}},
        {189, {2, 0, 1, 0}}, {190, {1, 0, 2, 0}}, {198, {1, 1, 0, 2}}, {199, {2, 2, 0, 1}},
        {200, {2, 0, 0, 2}}, {201, {0, 2, 0, 2}}, {202, {2, 0, 2, 2}}, {203, {0, 2, 2, 2}},
        {204, {2, 2, 0, 2}}, {205, {0, 0, 2, 2}}, {206, {2, 2, 2, 2}}, {207, {1, 0, 2, 2}},
        {208, {2, 0, 1, 1}}, {209, {0, 1, 2, 2}}, {210, {0, 2, 1, 1}}, {211, {2, 0, 0, 1}},
        {212, {1, 0, 0, 2}}, {213, {0, 1, 0, 2}}, {214, {0, 2, 0, 1}}, {215, {2, 2, 1, 1}},
        {216, {1, 1, 2, 2}},
    };
    // clang-format on
    return arms;
}

// Line positions in the 8x8 cell, matching the console font's single lines
// (a horizontal line on row 4, a vertical one on columns 3 and 4): double
// lines lie on rows 3 and 5 and on columns 2 and 5.
constexpr int kSingleRow = 4, kSingleCol0 = 3, kSingleCol1 = 4;
constexpr int kNear = 2, kFar = 5;    // double vertical columns
constexpr int kTop = 3, kBottom = 5;  // double horizontal rows
constexpr int kCentre = 4;

struct Canvas {
    GlyphMask mask{kSize, kSize, std::vector<std::uint8_t>(kCells, 0)};
    void row(int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x) mask.bits[static_cast<std::size_t>(y * kSize + x)] = 1;
    }
    void col(int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) mask.bits[static_cast<std::size_t>(y * kSize + x)] = 1;
    }
};

// Where a horizontal line of the left arm ends (the right arm mirrors it):
// at the centre, at the single vertical, or at the near or far double line.
// A double arm has a top and a bottom line; each turns at the vertical of its
// own side when that is double, and runs on to the far line when not.
int leftArmEnd(int weight, bool topLine, const Arms& a) {
    const int vmax = std::max(a.up, a.down);
    if (vmax == 0) return kCentre;
    if (weight == 1) {
        if (vmax == 1) return kCentre;
        // A single line meets a double vertical: it stops at the near line of
        // a straight double vertical (or crosses it), and runs to the far line
        // of a double corner.
        if (a.up == 2 && a.down == 2) return a.right ? kCentre : kNear;
        return kFar;
    }
    if (vmax == 1) return kSingleCol0;
    const int ownSide = topLine ? a.up : a.down;
    return ownSide == 2 ? kNear : kFar;
}

// The same for a vertical line of the up arm (the down arm mirrors it).
int upArmEnd(int weight, bool leftLine, const Arms& a) {
    const int hmax = std::max(a.left, a.right);
    if (hmax == 0) return kCentre;
    if (weight == 1) {
        if (hmax == 1) return kCentre;
        if (a.left == 2 && a.right == 2) return a.down ? kCentre : kTop;
        return kBottom;
    }
    if (hmax == 1) return kSingleRow;
    const int ownSide = leftLine ? a.left : a.right;
    return ownSide == 2 ? kTop : kBottom;
}

GlyphMask drawBox(const Arms& a) {
    Canvas c;
    // The right arm is the left arm of the character mirrored left to right
    // (x -> 7 - x, which swaps the near and far double columns).
    auto mirrorX = [](int x) { return kSize - 1 - x; };
    auto mirrorArms = [](const Arms& arms) { return Arms{arms.up, arms.down, arms.right, arms.left}; };
    auto flipArms = [](const Arms& arms) { return Arms{arms.down, arms.up, arms.left, arms.right}; };

    if (a.left == 1) c.row(kSingleRow, 0, leftArmEnd(1, true, a));
    if (a.right == 1) c.row(kSingleRow, mirrorX(leftArmEnd(1, true, mirrorArms(a))), kSize - 1);
    if (a.left == 2) {
        c.row(kTop, 0, leftArmEnd(2, true, a));
        c.row(kBottom, 0, leftArmEnd(2, false, a));
    }
    if (a.right == 2) {
        c.row(kTop, mirrorX(leftArmEnd(2, true, mirrorArms(a))), kSize - 1);
        c.row(kBottom, mirrorX(leftArmEnd(2, false, mirrorArms(a))), kSize - 1);
    }
    // The down arm is the up arm of the character flipped top to bottom about
    // the single line's row 4 (y -> 8 - y, which swaps the double rows 3 and 5).
    auto mirrorY = [](int y) { return 2 * kCentre - y; };
    if (a.up == 1) {
        int end = upArmEnd(1, true, a);
        c.col(kSingleCol0, 0, end);
        c.col(kSingleCol1, 0, end);
    }
    if (a.down == 1) {
        int start = mirrorY(upArmEnd(1, true, flipArms(a)));
        c.col(kSingleCol0, start, kSize - 1);
        c.col(kSingleCol1, start, kSize - 1);
    }
    if (a.up == 2) {
        c.col(kNear, 0, upArmEnd(2, true, a));
        c.col(kFar, 0, upArmEnd(2, false, a));
    }
    if (a.down == 2) {
        c.col(kNear, mirrorY(upArmEnd(2, true, flipArms(a))), kSize - 1);
        c.col(kFar, mirrorY(upArmEnd(2, false, flipArms(a))), kSize - 1);
    }
    return c.mask;
}

GlyphMask fromRows(const std::array<const char*, kSize>& rows) {
    Canvas c;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (rows[static_cast<std::size_t>(y)][x] == '#') c.mask.bits[static_cast<std::size_t>(y * kSize + x)] = 1;
    return c.mask;
}

// Triangles and the signs the font lacks, drawn for this program.
const std::map<std::uint8_t, std::array<const char*, kSize>>& drawnSigns() {
    // clang-format off
    static const std::map<std::uint8_t, std::array<const char*, kSize>> signs = {
        { 16, {"#.......", "###.....", "#####...", "#######.", "#####...", "###.....", "#.......", "........"}},  // ►
        { 17, {"......#.", "....###.", "..#####.", "#######.", "..#####.", "....###.", "......#.", "........"}},  // ◄
        { 30, {"........", "...#....", "..###...", ".#####..", "#######.", "........", "........", "........"}},  // ▲
        { 31, {"........", "#######.", ".#####..", "..###...", "...#....", "........", "........", "........"}},  // ▼
        {158, {"###.....", "#..#....", "###..#..", "#...###.", "#....#..", "#....#.#", "#.....#.", "........"}},  // ₧
        {169, {"........", "........", "........", ".######.", ".##.....", ".##.....", "........", "........"}},  // ⌐
        {236, {"........", "........", ".##..##.", "#..##..#", "#..##..#", ".##..##.", "........", "........"}},  // ∞
        {239, {"........", "..####..", ".##..##.", ".##..##.", ".##..##.", ".##..##.", ".##..##.", "........"}},  // ∩
        {240, {"........", "#######.", "........", "#######.", "........", "#######.", "........", "........"}},  // ≡
    };
    // clang-format on
    return signs;
}

GlyphMask fontGlyph(const PsfFont& font, std::size_t glyph) {
    GlyphMask m{font.width(), font.height(),
                std::vector<std::uint8_t>(static_cast<std::size_t>(font.width() * font.height()), 0)};
    for (int y = 0; y < font.height(); ++y)
        for (int x = 0; x < font.width(); ++x)
            m.bits[static_cast<std::size_t>(y * font.width() + x)] = font.pixel(glyph, x, y) ? 1 : 0;
    return m;
}

}  // namespace

GlyphMask drawnGlyph(std::uint8_t code) {
    if (auto it = doubleBoxArms().find(code); it != doubleBoxArms().end()) return drawBox(it->second);
    if (auto it = drawnSigns().find(code); it != drawnSigns().end()) return fromRows(it->second);
    return {};
}

CodePageGlyphs::CodePageGlyphs(const PsfFont& font) {
    // A glyph the font gives two different characters stands for neither
    // exactly; those of them drawn here are drawn here.
    std::array<std::optional<std::size_t>, 256> own;
    std::map<std::size_t, int> users;
    for (int c = 0; c < 256; ++c) {
        char32_t cp = cp437ToUnicode(static_cast<std::uint8_t>(c));
        own[static_cast<std::size_t>(c)] = font.glyphFor(cp);
        if (own[static_cast<std::size_t>(c)] && cp != U' ' && cp != U'\u00A0')
            ++users[*own[static_cast<std::size_t>(c)]];
    }
    for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<std::uint8_t>(c);
        const auto& g = own[code];
        if (!g || users[*g] > 1) {
            GlyphMask drawn = drawnGlyph(code);
            if (!drawn.bits.empty()) {
                glyphs_[code] = std::move(drawn);
                drawn_[code] = true;
                continue;
            }
        }
        glyphs_[code] = fontGlyph(font, g ? *g : font.glyphOrFallback(cp437ToUnicode(code)));
    }
}

}  // namespace mivo
