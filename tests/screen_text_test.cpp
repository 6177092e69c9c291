// The screen as text for a screen reader: the rows read from golden screens,
// and what is said as changed from one key wait to the next.
#include "front/common/screen_text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "devices/cp437.h"
#include "front/headless/screen_dump.h"
#include "harness.h"

using namespace mivo;
using namespace mivo::test;

namespace {

Screen goldenScreen(const std::string& name) {
    Screen s;
    EXPECT_TRUE(parseScreenDump(golden(name), s)) << name;
    return s;
}

void print(Screen& s, int row, int col, std::string_view utf8, std::uint8_t fg = 7, std::uint8_t bg = 0) {
    for (char ch : cp437(utf8)) s.put(row, col++, Cell{static_cast<std::uint8_t>(ch), fg, bg});
}

struct GoldenText {
    const char* golden;
    const char* text;
};

class ScreenTextOfGolden : public ::testing::TestWithParam<GoldenText> {};

TEST_P(ScreenTextOfGolden, ReadsTheRowsByTheRules) {
    EXPECT_EQ(screenText(goldenScreen(GetParam().golden)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Goldens, ScreenTextOfGolden,
                         ::testing::Values(
                             // A double frame and block characters: a run of them is one space.
                             // The big letters of block characters are left out.
                             GoldenText{"title.dump",
                                        " Mivo Memory Options\n"
                                        " Installation\n"
                                        " Mivo Memory Options Installation 1.0\n"
                                        " Copyright (C) Mivo Computer Works\n"
                                        " For use with Mivo computers and DOS.\n"
                                        " All rights reserved 1987-1988\n"},
                             // The label's outline is left out; the text inside it is read.
                             GoldenText{"stages/label.dump",
                                        "Place a label marked \"DOS BACKUP\" on\n"
                                        "a new blank diskette.\n"
                                        " DOS BACKUP\n"
                                        "   NOTE: Remove your Memory\n"
                                        "         Options diskette and\n"
                                        "         insert your original DOS\n"
                                        "         diskette at this time.\n"
                                        "Press space bar to continue...\n"},
                             // The uses beside the diskette go with the label line of their colour.
                             GoldenText{"review/walkthrough_option5.dump",
                                        "     REMEMBER!\n"
                                        "Select this option to       _ _\n"
                                        "start your Mivo for:        \\  /\n"
                                        "                             \\/\n"
                                        "- Software requiring (goes with MEMORY EXPANSION)\n"
                                        "  more than 128KB of MEMORY EXPANSION\n"
                                        "  memory 32K VIDEO\n"
                                        " W/MEMORY DISK\n"
                                        "- Daily operations (goes with MEMORY EXPANSION)\n"
                                        "  using full avail-\n"
                                        "  able memory\n"
                                        "- Software (goes with 32K VIDEO)\n"
                                        "  requiring enhanced\n"
                                        "  graphics\n"
                                        "- A temporary (goes with W/MEMORY DISK)\n"
                                        "  diskette drive\n"
                                        "Press space bar to continue...\n"},
                             // One label line: the colour says nothing the text does not.
                             GoldenText{"review/walkthrough_option2.dump",
                                        "     REMEMBER!\n"
                                        "Select this option to       _ _\n"
                                        "start your Mivo for:        \\  /\n"
                                        "                             \\/\n"
                                        "- Software requiring\n"
                                        "  more than 128KB of MEMORY EXPANSION\n"
                                        "  memory\n"
                                        "- Daily operations\n"
                                        "  using full avail-\n"
                                        "  able memory\n"
                                        "Press space bar to continue...\n"},
                             // Text drawn in the background's colour is not seen, so not read (the
                             // application diskette on the right, the arrow between them).
                             GoldenText{"install/stage4.dump",
                                        "Insert your application diskette.\n"
                                        " Mivo MEMORY\n"
                                        " OPTIONS\n"
                                        " MEMORY Mivo\n"
                                        " EXPANSION MEMORY\n"
                                        "Press space bar to continue...\n"}));

// Colour ties text to a label only beside the walkthrough's diskette; no
// other screen (OPTSET's, with the same diskette, included) gets a cue.
TEST(ScreenText, ColourIsSaidInWordsOnlyOnTheWalkthrough) {
    const std::filesystem::path goldens = std::filesystem::path(MIVO_TEST_DATA) / "golden";
    int walkthroughsWithCues = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(goldens)) {
        if (entry.path().extension() != ".dump") continue;
        const std::string name = std::filesystem::relative(entry.path(), goldens).string();
        const bool cue = screenText(goldenScreen(name)).find("(goes with ") != std::string::npos;
        if (name.find("walkthrough") == std::string::npos) {
            EXPECT_FALSE(cue) << name;
        }
        walkthroughsWithCues += cue;
    }
    // Options 3 to 7 and the restarted walkthrough of three: their labels have
    // two or three lines.
    EXPECT_GE(walkthroughsWithCues, 5);
}

TEST(ScreenText, RowsOfNothingButSpacesAndGraphicsAreLeftOut) {
    Screen s;
    print(s, 3, 1, "──────  ──  ──");
    print(s, 5, 1, "  ░░▒▒▓▓██  ");
    print(s, 7, 4, "text   ");
    EXPECT_EQ(screenRows(s), (std::vector<TextRow>{{7, "   text"}}));
}

TEST(ScreenText, EightyColumnsAndCodePageLettersAreRead) {
    Screen s;
    s.setMode(DisplayMode::Text80);
    print(s, 1, 70, "Café 80");
    EXPECT_EQ(screenText(s), std::string(69, ' ') + "Café 80\n");
}

TEST(ScreenChanges, FirstTheWholeScreenThenOnlyTheRowsThatChanged) {
    Screen s;
    for (int row = 1; row <= 6; ++row) print(s, row, 1, "row " + std::to_string(row));
    ScreenChanges changes;
    EXPECT_EQ(changes.next(s), "row 1\nrow 2\nrow 3\nrow 4\nrow 5\nrow 6\n");
    EXPECT_EQ(changes.next(s), "");
    print(s, 4, 1, "four ");
    print(s, 9, 1, "nine");
    EXPECT_EQ(changes.next(s), "four\nnine\n");
    // Most rows changed: the whole screen.
    for (int row = 1; row <= 5; ++row) print(s, row, 1, "new " + std::to_string(row));
    EXPECT_EQ(changes.next(s), "new 1\nnew 2\nnew 3\nnew 4\nnew 5\nrow 6\nnine\n");
    EXPECT_EQ(changes.whole(s), "new 1\nnew 2\nnew 3\nnew 4\nnew 5\nrow 6\nnine\n");
}

TEST(ScreenChanges, TheEchoOfTypedKeysAtTheCursorIsNotAChange) {
    Screen s;
    for (int row = 1; row <= 6; ++row) print(s, row, 1, "line " + std::to_string(row));
    print(s, 8, 1, "Copy another (Y/N)? ");
    s.setCursor(8, 21);
    ScreenChanges changes;
    changes.next(s);
    print(s, 8, 21, "N");
    EXPECT_EQ(changes.next(s), "");
    // The same row changed before the cursor is a change.
    print(s, 8, 1, "Done");
    EXPECT_EQ(changes.next(s), "Done another (Y/N)? N\n");
}

TEST(ScreenChanges, RowsThatScrolledUpAreNotSaidAgain) {
    Screen s;
    for (int row = 1; row <= 24; ++row) print(s, row, 1, "line " + std::to_string(row));
    print(s, 25, 1, "A>");
    s.setCursor(25, 3);
    ScreenChanges changes;
    changes.next(s);
    // A typed command and two rows of its output scroll the screen by two.
    print(s, 25, 3, "VER");
    s.scrollUp(1, 25, Cell{});
    print(s, 25, 1, "Mivo DOS");
    s.scrollUp(1, 25, Cell{});
    print(s, 25, 1, "A>");
    s.setCursor(25, 3);
    EXPECT_EQ(changes.next(s), "Mivo DOS\nA>\n");
}

TEST(ScreenChanges, AModeChangeSaysTheWholeScreen) {
    Screen s;
    print(s, 1, 1, "forty");
    ScreenChanges changes;
    changes.next(s);
    s.setMode(DisplayMode::Text80);
    print(s, 1, 1, "eighty");
    EXPECT_EQ(changes.next(s), "eighty\n");
}

}  // namespace
