// The window's frame: the screen exactly as the picture renderer draws it,
// the menu drawn over it in the Mivo's cells, the status bar under it, and
// the frame scaled by whole numbers into the window.
#include "front/window/window_frame.h"

#include <gtest/gtest.h>

#include "devices/display_colours.h"
#include "front/picture/screen_picture.h"
#include "front/png/font_file.h"

namespace mivo {
namespace {

std::string trimmed(const std::string& s) {
    auto end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

TEST(WindowFrame, StatusBarShowsDriveACapsLockTheKeysOrAMessage) {
    struct Row {
        const char* name;
        StatusView bar;
        std::string left;   // from column 1
        std::string right;  // the end of the line, spaces trimmed
    };
    const std::string keys = "F11 menu  F12 restart  Alt+Enter full screen";
    // clang-format off
    const std::vector<Row> rows = {
        {"empty drive", {}, "A: (empty) ", keys},
        {"a diskette, its tab and Caps Lock",
         {"options", true, true, false, false, ""},
         "A: options [WP] CAPS ",
         keys},
        {"a message keeps the keys",
         {"dos", false, false, false, false, "Saved screenshots/x.png"},
         "Saved screenshots/x.png ",
         keys},
        {"the drive at work", {"dos", false, false, true, true, ""}, "A: writing ", keys},
        {"a long name is cut where all the keys fit",
         {std::string(70, 'n'), false, false, false, false, ""},
         "A: " + std::string(39, 'n') + "~",
         keys},
        {"a long message keeps F11 menu",
         {"dos", false, false, false, false, std::string(100, 'm')},
         std::string(78, 'm') + "~",
         "F11 menu"},
        {"host characters become ?",
         {"d\xc3\xa9", false, false, false, false, ""},
         "A: d?? ",
         keys},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string text = statusText(r.bar);
        ASSERT_EQ(text.size(), static_cast<std::size_t>(kStatusColumns));
        EXPECT_EQ(text[0], ' ');  // the drive light's place
        EXPECT_EQ(text.substr(1, r.left.size()), r.left);
        std::string t = trimmed(text);
        EXPECT_EQ(t.substr(t.size() - r.right.size()), r.right);
    }
}

TEST(WindowFrame, MenuIsDrawnOverTheScreenInTheMivosCells) {
    Screen screen;
    screen.fill(Cell{'x', 7, 0});
    MenuView menu{"Machine", {"One", "Two", "Three"}, 1, "Enter: choose   Esc: close"};
    Screen s = screenWithMenu(screen, menu);
    EXPECT_FALSE(s.cursorShown());
    // 3 entries: a box of 7 rows in the middle of the 25, as wide as its
    // hint and frame (30) in the middle of the 40 columns.
    const int top = 10, left = 6, width = 30;
    EXPECT_EQ(s.at(top, left).ch, 0xC9);
    EXPECT_EQ(s.at(top, left + width - 1).ch, 0xBB);
    EXPECT_EQ(s.at(top + 6, left).ch, 0xC8);
    EXPECT_EQ(s.at(top - 1, left).ch, 'x');  // the screen around it stays
    EXPECT_EQ(s.at(top, left - 1).ch, 'x');
    // The second entry is chosen: white on blue; the others black on grey.
    EXPECT_EQ(s.at(top + 2, left + 2).ch, 'T');
    EXPECT_EQ(s.at(top + 2, left + 2).bg, 1);
    EXPECT_EQ(s.at(top + 2, left + 2).fg, 15);
    EXPECT_EQ(s.at(top + 1, left + 2).ch, 'O');
    EXPECT_EQ(s.at(top + 1, left + 2).bg, 7);
    // A list longer than the screen scrolls with the selection and marks it.
    MenuView longList{"Diskette", std::vector<std::string>(40, "d"), 39, "Esc"};
    Screen l = screenWithMenu(screen, longList);
    EXPECT_EQ(l.at(3, 27).ch, 0x18);  // 19 of 40 shown, from the 22nd: more above
}

TEST(WindowFrame, TheScreenPartIsThePictureAndTheDriveLightShows) {
    std::string why;
    const PsfFont* font = screenFont(why);
    if (!font) GTEST_SKIP() << "no screen font: " << why;
    Screen screen;
    screen.setBorder(1);
    screen.put(3, 4, Cell{'M', 14, 4});
    const ScreenPicture picture = drawScreen(screen, *font);
    StatusView bar;
    bar.driveLight = true;
    const std::vector<std::uint32_t> lit = drawFrame(screen, bar, *font);
    ASSERT_EQ(lit.size(), static_cast<std::size_t>(kFrameWidth * kFrameHeight));
    const auto& palette = textPalette();
    auto rgb = [&](int colour) {
        const Rgb& c = palette[static_cast<std::size_t>(colour)];
        return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    };
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            ASSERT_EQ(lit[static_cast<std::size_t>(y * kFrameWidth + x)], rgb(picture.at(x, y))) << x << "," << y;
    // The light is the first cell of the bar: bright red lit, grey out.
    bar.driveLight = false;
    const std::vector<std::uint32_t> dark = drawFrame(screen, bar, *font);
    const std::size_t middle = static_cast<std::size_t>((kPictureHeight + 10) * kFrameWidth + 4);
    EXPECT_EQ(lit[middle], rgb(12));
    EXPECT_EQ(dark[middle], rgb(8));
}

TEST(WindowFrame, FrameIsScaledByWholeNumbersAndCentred) {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kFrameWidth * kFrameHeight));
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint32_t>(i) | 0x1000000u;
    struct Row {
        int width, height, scale;
    };
    for (Row r : {Row{720, 460, 1}, Row{1500, 1000, 2}, Row{2200, 950, 2}, Row{2160, 1380, 3}, Row{700, 400, 1}}) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        EXPECT_EQ(frameScale(r.width, r.height), r.scale);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(r.width * r.height), 7);
        scaleFrame(frame, out.data(), r.width, r.height, r.width);
        const int left = (r.width - kFrameWidth * r.scale) / 2, top = (r.height - kFrameHeight * r.scale) / 2;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                const int fx = x - left, fy = y - top;
                const bool inside = fx >= 0 && fy >= 0 && fx < kFrameWidth * r.scale && fy < kFrameHeight * r.scale;
                const std::uint32_t want =
                    inside ? frame[static_cast<std::size_t>((fy / r.scale) * kFrameWidth + fx / r.scale)] : 0u;
                ASSERT_EQ(out[static_cast<std::size_t>(y * r.width + x)], want) << x << "," << y;
            }
        }
    }
}

TEST(WindowFrame, ThePictureRectangleForEachWindowSizeAndScaleSetting) {
    struct Row {
        int width, height;
        FrameRect whole, fill;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {720, 460, {0, 0, 720, 460}, {0, 0, 720, 460}},
        // A 1280x800 screen: whole numbers leave 720x460; the fill is as tall as the screen.
        {1280, 800, {280, 170, 720, 460}, {14, 0, 1252, 800}},
        {1500, 1000, {30, 40, 1440, 920}, {0, 21, 1500, 958}},
        {2160, 1380, {0, 0, 2160, 1380}, {0, 0, 2160, 1380}},
        {1920, 1080, {240, 80, 1440, 920}, {115, 0, 1690, 1080}},
        // Smaller than the frame: whole numbers keep scale 1 and cut it; the fill shrinks it.
        {700, 400, {-10, -30, 720, 460}, {37, 0, 626, 400}},
        {360, 800, {-180, 170, 720, 460}, {0, 285, 360, 230}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        EXPECT_EQ(frameRect(r.width, r.height, WindowScale::Whole), r.whole);
        EXPECT_EQ(frameRect(r.width, r.height, WindowScale::Fill), r.fill);
    }
}

TEST(WindowFrame, TheFillIsSharpEachPixelOneOfTheFramesAndBlackAround) {
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kFrameWidth * kFrameHeight));
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint32_t>(i) | 0x1000000u;
    const int width = 1280, height = 800;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width * height), 7);
    scaleFrame(frame, out.data(), width, height, width, WindowScale::Fill);
    const FrameRect r = frameRect(width, height, WindowScale::Fill);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int fx = x - r.left, fy = y - r.top;
            const bool inside = fx >= 0 && fy >= 0 && fx < r.width && fy < r.height;
            const std::uint32_t want =
                inside ? frame[static_cast<std::size_t>((fy * kFrameHeight / r.height) * kFrameWidth +
                                                        fx * kFrameWidth / r.width)]
                       : 0u;
            ASSERT_EQ(out[static_cast<std::size_t>(y * width + x)], want) << x << "," << y;
        }
    }
    // The corners of the frame land in the corners of the rectangle.
    EXPECT_EQ(out[static_cast<std::size_t>(r.left)], frame.front());
    EXPECT_EQ(out[static_cast<std::size_t>((r.height - 1) * width + r.left + r.width - 1)], frame.back());
}

TEST(WindowFrame, TheVisualBellInvertsTheStatusBarOnly) {
    std::string why;
    const PsfFont* font = screenFont(why);
    if (!font) GTEST_SKIP() << "no screen font: " << why;
    Screen screen;
    StatusView bar;
    bar.diskette = "dos";
    const std::vector<std::uint32_t> plain = drawFrame(screen, bar, *font);
    const std::vector<std::uint32_t> flashed = drawFrame(screen, bar, *font, true);
    const std::size_t barStart = static_cast<std::size_t>(kPictureHeight * kFrameWidth);
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(barStart), flashed.begin()));
    // The bar's background (its last pixel, right of the keys) takes the text's colour, black.
    EXPECT_NE(plain.back(), flashed.back());
    EXPECT_EQ(flashed.back(), 0x000000u);
}

}  // namespace
}  // namespace mivo
