// The console font reader: the PSF forms, the Unicode table, bad files, and
// the real screen font's coverage of code page 437.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdlib>

#include "devices/cp437.h"
#include "front/picture/code_page_glyphs.h"
#include "front/picture/psf_font.h"
#include "front/png/font_file.h"
#include "harness.h"

namespace mivo::test {
namespace {

std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// A PSF1 font of 256 8x8 glyphs; glyph 65 has its top row and its left column
// set, and shows 'A' and U+0391; it also ends a sequence A + U+0301.
std::string psf1(unsigned mode = 0x02, bool withTable = true) {
    std::string b = "\x36\x04";
    b += static_cast<char>(mode);
    b += '\x08';
    for (int g = 0; g < 256; ++g)
        for (int y = 0; y < 8; ++y) b += g == 65 ? (y == 0 ? '\xFF' : '\x80') : '\0';
    if (!withTable) return b;
    for (int g = 0; g < 256; ++g) {
        if (g == 65) b += le16(0x41) + le16(0x391) + le16(0xFFFE) + le16(0x41) + le16(0x301);
        if (g == 63) b += le16('?');
        b += le16(0xFFFF);
    }
    return b;
}

// A PSF2 font of two 10x3 glyphs (two bytes a row): glyph 1 has only its
// rightmost pixel of the middle row set and shows U+00E9 and U+4E2D.
std::string psf2(bool withTable = true) {
    std::string b =
        le32(0x864AB572) + le32(0) + le32(32) + le32(withTable ? 1 : 0) + le32(2) + le32(6) + le32(3) + le32(10);
    b += std::string(6, '\0');
    b += std::string("\0\0\0\x40\0\0", 6);
    if (!withTable) return b;
    b += "?\xFF";
    b += "\xC3\xA9\xE4\xB8\xAD\xFE"
         "e\xCC\x81\xFF";
    return b;
}

TEST(PsfFont, ReadsBothFormsAndTheirUnicodeTables) {
    std::string error;
    auto one = PsfFont::parse(psf1(), "one", error);
    ASSERT_TRUE(one) << error;
    EXPECT_EQ(one->width(), 8);
    EXPECT_EQ(one->height(), 8);
    EXPECT_EQ(one->glyphFor(U'A'), 65u);
    EXPECT_EQ(one->glyphFor(U'\u0391'), 65u);
    EXPECT_FALSE(one->glyphFor(U'\u0301')) << "a code point only inside a sequence has no glyph of its own";
    EXPECT_TRUE(one->pixel(65, 7, 0));
    EXPECT_TRUE(one->pixel(65, 0, 7));
    EXPECT_FALSE(one->pixel(65, 1, 1));
    EXPECT_FALSE(one->pixel(65, 8, 0)) << "outside the glyph";
    EXPECT_EQ(one->glyphOrFallback(U'Z'), 63u) << "no glyph and no U+FFFD: the question mark";

    auto big = PsfFont::parse(psf1(0x03), "512", error);
    EXPECT_FALSE(big) << "512 glyphs announced, 256 there";

    auto two = PsfFont::parse(psf2(), "two", error);
    ASSERT_TRUE(two) << error;
    EXPECT_EQ(two->width(), 10);
    EXPECT_EQ(two->height(), 3);
    EXPECT_EQ(two->glyphFor(U'\u00E9'), 1u);
    EXPECT_EQ(two->glyphFor(U'\u4E2D'), 1u);
    EXPECT_EQ(two->glyphFor(U'?'), 0u);
    EXPECT_FALSE(two->glyphFor(U'e'));
    EXPECT_TRUE(two->pixel(1, 9, 1));
    EXPECT_FALSE(two->pixel(1, 8, 1));
    EXPECT_FALSE(two->pixel(1, 9, 0));
}

TEST(PsfFont, BadFilesAreClearErrors) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"empty", "", "no PSF signature"},
        {"text", "hello, this is not a font", "no PSF signature"},
        {"psf1 truncated glyphs", psf1().substr(0, 1000), "truncated glyphs"},
        {"psf1 without a table", psf1(0x00, false), "no Unicode table"},
        {"psf1 truncated table", psf1().substr(0, psf1().size() - 3), "truncated Unicode table"},
        {"psf2 without a table", psf2(false), "no Unicode table"},
        {"psf2 truncated table", psf2().substr(0, psf2().size() - 1), "truncated Unicode table"},
        {"psf2 bad utf-8", psf2().substr(0, 44) + "\xC3(\xFF", "malformed Unicode table"},
        {"psf2 huge glyphs",
         le32(0x864AB572) + le32(0) + le32(32) + le32(1) + le32(2) + le32(1u << 20) + le32(4096) +
             le32(2048),
         "implausible"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PsfFont::parse(c.bytes, "f.psf", error)) << c.name;
        EXPECT_NE(error.find("f.psf is not a usable PSF font"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    }
}

TEST(PsfFont, LoadsGzipAndPlainFilesAndNamesAMissingOne) {
    TempDir dir;
    writeBytes(dir / "plain.psf", psf1());
    gzFile gz = gzopen((dir / "packed.psf.gz").c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    std::string bytes = psf1();
    gzwrite(gz, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(gz);
    for (const char* name : {"plain.psf", "packed.psf.gz"}) {
        std::string error;
        auto f = loadPsfFont(dir / name, error);
        ASSERT_TRUE(f) << name << ": " << error;
        EXPECT_EQ(f->glyphFor(U'A'), 65u) << name;
    }
    std::string error;
    EXPECT_FALSE(loadPsfFont(dir / "nowhere.psf.gz", error));
    EXPECT_NE(error.find("cannot open the font " + (dir / "nowhere.psf.gz").string()), std::string::npos) << error;
}

// The screen font covers code page 437 with glyphs of its own but for seven
// signs, and folds the double box lines into single ones and the triangles
// into arrows: exactly those characters are drawn by the picture itself. Its
// block characters are what the screens rely on.
TEST(PsfFont, ScreenFontCoversCodePage437) {
    std::string error;
    const PsfFont* f = screenFont(error);
    ASSERT_NE(f, nullptr) << error;
    EXPECT_EQ(f->width(), 8);
    EXPECT_EQ(f->height(), 8);
    std::vector<int> missing;
    for (int c = 1; c < 256; ++c)
        if (!f->glyphFor(cp437ToUnicode(static_cast<std::uint8_t>(c)))) missing.push_back(c);
    EXPECT_EQ(missing, (std::vector<int>{16, 17, 158, 169, 236, 239, 240}));  // ► ◄ ₧ ⌐ ∞ ∩ ≡
    EXPECT_EQ(f->glyphFor(U'\u2550'), f->glyphFor(U'\u2500')) << "═ folded into ─";

    CodePageGlyphs glyphs(*f);
    std::vector<int> drawn;
    for (int c = 0; c < 256; ++c)
        if (glyphs.drawnHere(static_cast<std::uint8_t>(c))) drawn.push_back(c);
    std::vector<int> want = {16, 17, 30, 31, 158, 169};
    for (int c = 181; c <= 190; ++c) want.push_back(c);
    for (int c = 198; c <= 216; ++c) want.push_back(c);
    want.insert(want.end(), {236, 239, 240});
    EXPECT_EQ(drawn, want);
    auto rowsSet = [&](char32_t cp) {
        std::string rows;
        std::size_t g = *f->glyphFor(cp);
        for (int y = 0; y < 8; ++y) {
            int n = 0;
            for (int x = 0; x < 8; ++x) n += f->pixel(g, x, y);
            rows += n == 8 ? '#' : n == 0 ? '.' : '+';
        }
        return rows;
    };
    EXPECT_EQ(rowsSet(U'\u2584'), "....####");  // lower half block, code 220
    EXPECT_EQ(rowsSet(U'\u2580'), "####....");  // upper half block, code 223
    EXPECT_EQ(rowsSet(U'\u2588'), "########");  // full block, code 219
    EXPECT_EQ(rowsSet(U' '), "........");
    EXPECT_NE(*f->glyphFor(U'A'), *f->glyphFor(U'B'));
}

// The double box characters drawn here: each arm reaches its edge of the
// cell with as many lines as its weight (one or two), and an absent arm
// reaches no edge. Arms are read from the character's Unicode name.
TEST(DrawnGlyphs, DoubleBoxArmsReachTheirEdges) {
    struct Case {
        std::uint8_t code;
        int up, down, left, right;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0}, {184, 0, 1, 2, 0},
        {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
        {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {198, 1, 1, 0, 2}, {199, 2, 2, 0, 1},
        {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
        {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2},
        {208, 2, 0, 1, 1}, {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1},
        {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2}, {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1},
        {216, 1, 1, 2, 2},
    };
    // clang-format on
    // Runs of set pixels along an edge: a single vertical line is one run of
    // two pixels, a double one two runs.
    auto runs = [](const GlyphMask& g, bool horizontalEdge, int at) {
        int n = 0;
        bool in = false;
        for (int i = 0; i < 8; ++i) {
            bool set = horizontalEdge ? g.at(i, at) : g.at(at, i);
            if (set && !in) ++n;
            in = set;
        }
        return n;
    };
    for (const Case& c : cases) {
        GlyphMask g = drawnGlyph(c.code);
        ASSERT_EQ(g.width, 8);
        EXPECT_EQ(runs(g, true, 0), c.up) << "code " << +c.code << " up";
        EXPECT_EQ(runs(g, true, 7), c.down) << "code " << +c.code << " down";
        EXPECT_EQ(runs(g, false, 0), c.left) << "code " << +c.code << " left";
        EXPECT_EQ(runs(g, false, 7), c.right) << "code " << +c.code << " right";
    }
    EXPECT_TRUE(drawnGlyph('A').bits.empty());
    EXPECT_TRUE(drawnGlyph(196).bits.empty()) << "single lines come from the font";
}

// Without the font, a picture is refused with a message that names the font,
// before the run, and no picture file appears.
TEST(PsfFont, MissingFontStopsAHeadlessPictureRun) {
    TempDir dir;
    std::string command = "MIVO_FONT=" + (dir / "gone.psf.gz").string() + " " MIVO_BINARY " vomem --machine " +
                          (dir / "m").string() + " --keys '' --png " + (dir / "t.png").string() + " 2>" +
                          (dir / "err").string();
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::string err = readBytes(dir / "err");
    EXPECT_NE(err.find("no screen font for pictures: cannot open the font " + (dir / "gone.psf.gz").string()),
              std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(dir / "t.png"));
}

}  // namespace
}  // namespace mivo::test
