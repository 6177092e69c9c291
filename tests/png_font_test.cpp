// The console font reader: the PSF forms, the Unicode table, bad files, and
// the real screen font's coverage of code page 437.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdlib>

#include "front/png/psf_font.h"
#include "harness.h"
#include "platform/cp437.h"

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
    std::string b = le32(0x864AB572) + le32(0) + le32(32) + le32(withTable ? 1 : 0) + le32(2) + le32(6) +
                    le32(3) + le32(10);
    b += std::string(6, '\0');
    b += std::string("\0\0\0\x40\0\0", 6);
    if (!withTable) return b;
    b += "?\xFF";
    b += "\xC3\xA9\xE4\xB8\xAD\xFE" "e\xCC\x81\xFF";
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
    const std::vector<Case> cases = {
        {"empty", "", "no PSF signature"},
        {"text", "hello, this is not a font", "no PSF signature"},
        {"psf1 truncated glyphs", psf1().substr(0, 1000), "truncated glyphs"},
        {"psf1 without a table", psf1(0x00, false), "no Unicode table"},
        {"psf1 truncated table", psf1().substr(0, psf1().size() - 3), "truncated Unicode table"},
        {"psf2 without a table", psf2(false), "no Unicode table"},
        {"psf2 truncated table", psf2().substr(0, psf2().size() - 1), "truncated Unicode table"},
        {"psf2 bad utf-8", psf2().substr(0, 44) + "\xC3(\xFF", "malformed Unicode table"},
        {"psf2 huge glyphs", le32(0x864AB572) + le32(0) + le32(32) + le32(1) + le32(2) + le32(1u << 20) +
                                 le32(4096) + le32(2048),
         "implausible"},
    };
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
        auto f = PsfFont::load(dir / name, error);
        ASSERT_TRUE(f) << name << ": " << error;
        EXPECT_EQ(f->glyphFor(U'A'), 65u) << name;
    }
    std::string error;
    EXPECT_FALSE(PsfFont::load(dir / "nowhere.psf.gz", error));
    EXPECT_NE(error.find("cannot open the font " + (dir / "nowhere.psf.gz").string()), std::string::npos) << error;
}

// The screen font covers code page 437 with glyphs of its own but for seven
// signs no screen uses (the picture draws two pointers by their other names,
// the rest as the font's replacement glyph); its block characters are what
// the screens rely on.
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
    EXPECT_TRUE(f->glyphFor(U'\u25B6') && f->glyphFor(U'\u25C0'));  // ▶ ◀
    EXPECT_EQ(f->glyphOrFallback(U'\u221E'), f->glyphFor(U'\uFFFD'));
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
