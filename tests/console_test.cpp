// The printing rules and the key idioms of the console.
#include "console/console.h"

#include <gtest/gtest.h>

#include "front/headless/headless_host.h"
#include "harness.h"

namespace mivo {
namespace {

// `machine` is built from `host` and `dir`, and `c` from `machine`, so the members must stay in
// this order. Each test starts with a run begun and the screen cleared in 15 on 1.
struct ConsoleFixture : ::testing::Test {
    test::TempDir dir;
    HeadlessHost host{{}, nullptr};
    Machine machine{host, MachineFolder(dir.path())};
    Console c{machine};
    void SetUp() override {
        c.startOfRun();
        c.setColour(15, 1, 1);
        c.clearScreen();
    }
    std::string rowText(int row) {
        std::string s;
        for (int col = 1; col <= 40; ++col) s += static_cast<char>(machine.screen.at(row, col).ch);
        return s;
    }
};

struct PrintCase {
    const char* name;
    int row, col;  // cursor before
    std::string text;
    Ending ending;
    int wantRow, wantCol;  // cursor after
};

// A full row already moves the cursor down, and a line end then moves it again: 40 characters on
// row 20 leave it on 21, the line end on 22. Likewise 74 from row 8 fill it, put 34 on row 9 and
// end on 10. For the zones, "EXAMPLE:" stops at column 9 and goes on to 15, while "abcdef" from
// column 10 stops at 16, past the last zone's start, and ends the line.
TEST_F(ConsoleFixture, PrintingRulesMoveTheCursorAsTheMachineDoes) {
    // clang-format off
    const std::vector<PrintCase> cases = {
        {"40 chars with a line end skip a row", 20, 1, std::string(40, 'x'), Ending::LineEnd, 22, 1},
        {"continued piece that does not fit starts the next row", 5, 40, std::string(10, 'y'),
         Ending::Continued, 6, 11},
        {"74 characters fill one row and 34 of the next", 8, 1, std::string(74, 'm'), Ending::LineEnd, 10, 1},
        {"80 spaces blank two rows and leave the cursor two below", 8, 1, std::string(80, ' '),
         Ending::LineEnd, 11, 1},
        {"an empty piece with a line end only moves down", 3, 7, "", Ending::LineEnd, 4, 1},
        {"an empty piece never pre-wraps", 3, 40, "", Ending::Continued, 3, 40},
        {"next zone from column 1 moves to column 15", 2, 1, "EXAMPLE:", Ending::NextZone, 2, 15},
        {"next zone from column 15 on ends the line", 2, 10, "abcdef", Ending::NextZone, 3, 1},
        {"a piece that fits exactly stays on its row", 4, 31, std::string(10, 'z'), Ending::Continued, 5, 1},
    };
    // clang-format on
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.clearScreen();
        c.moveCursor(k.row, k.col);
        c.print(k.text, k.ending);
        EXPECT_EQ(machine.screen.cursorRow(), k.wantRow);
        EXPECT_EQ(machine.screen.cursorCol(), k.wantCol);
    }
}

TEST_F(ConsoleFixture, PreWrapLeavesColumn40Untouched) {
    // The 39 characters leave the cursor in column 40. The ten that follow do not fit in the one
    // column left, so they start on row 2 and column 40 keeps the blank from clearing.
    c.print(std::string(39, 'a'), Ending::Continued);
    c.print("0123456789", Ending::Continued);
    EXPECT_EQ(rowText(1), std::string(39, 'a') + " ");
    EXPECT_EQ(rowText(2).substr(0, 10), "0123456789");
}

TEST_F(ConsoleFixture, LineEndOnRow24Or25ScrollsRows1To24AndKeepsRow25) {
    for (int start : {24, 25}) {
        SCOPED_TRACE(start);
        c.setColour(15, 1);
        c.clearScreen();
        c.moveCursor(1, 1);
        c.print("top");
        c.moveCursor(2, 1);
        c.print("second");
        c.moveCursor(25, 1);
        // Continued, because a line end on row 25 would scroll "top" away before the step under
        // test.
        c.print("bottom", Ending::Continued);
        // The colours change before the scroll to show that the new blank row 24 takes 14 on 0,
        // not the 15 on 1 the screen was cleared with.
        c.setColour(14, 0);
        c.moveCursor(start, 1);
        c.lineEnd();
        EXPECT_EQ(rowText(1).substr(0, 6), "second");
        EXPECT_EQ(rowText(25).substr(0, 6), "bottom");
        EXPECT_EQ(machine.screen.at(24, 1), (Cell{' ', 14, 0}));
        EXPECT_EQ(machine.screen.cursorRow(), 24);
    }
}

TEST_F(ConsoleFixture, TabToPrintsSpacesOrEndsTheLine) {
    c.setColour(12, 1);
    c.print("abc", Ending::Continued);
    // "abc" leaves the cursor in column 4, so columns 4 to 9 are filled with spaces in the current
    // colours.
    c.tabTo(10);
    EXPECT_EQ(machine.screen.cursorCol(), 10);
    EXPECT_EQ(machine.screen.at(1, 5), (Cell{' ', 12, 1}));
    c.tabTo(10);
    EXPECT_EQ(machine.screen.cursorCol(), 10);
    // Column 5 lies behind column 10, so the line ends first and the tab is made on row 2.
    c.tabTo(5);
    EXPECT_EQ(machine.screen.cursorRow(), 2);
    EXPECT_EQ(machine.screen.cursorCol(), 5);
    c.tabTo(45);  // columns count modulo 40: column 5, where the cursor is
    EXPECT_EQ(machine.screen.cursorRow(), 2);
    EXPECT_EQ(machine.screen.cursorCol(), 5);
}

TEST_F(ConsoleFixture, ClearScreenTakesTheCurrentColours) {
    c.setColour(11, 1, 1);
    c.clearScreen();
    // Only the foreground is given: the background stays 1, and cells already cleared keep their
    // 11.
    c.setColour(14);
    c.print("x");
    EXPECT_EQ(machine.screen.at(1, 1), (Cell{'x', 14, 1}));
    EXPECT_EQ(machine.screen.at(25, 40), (Cell{' ', 11, 1}));
    EXPECT_EQ(machine.screen.border(), 1);
}

TEST_F(ConsoleFixture, EndRunMovesTheLastPictureUpFromRow24AndShowsTheCursor) {
    c.print("first row");
    c.moveCursor(24, 1);
    // Ending with the cursor on row 24 scrolls the picture, which takes the text off row 1.
    c.endRun();
    EXPECT_EQ(rowText(1), std::string(40, ' '));
    EXPECT_TRUE(machine.screen.cursorShown());
    EXPECT_EQ(machine.screen.cursorRow(), 24);
}

TEST_F(ConsoleFixture, EndRunRestoresTheDisplayModeOfTheRunsStart) {
    machine.screen.setMode(DisplayMode::Text80);
    // The fixture began its run in 40 columns; beginning another after setMode is what makes 80
    // the mode to restore.
    c.startOfRun();
    c.setTextMode40();
    EXPECT_EQ(machine.screen.columns(), 40);
    c.endRun();
    EXPECT_EQ(machine.screen.columns(), 80);
    EXPECT_EQ(machine.screen.cursorRow(), 1);
}

TEST_F(ConsoleFixture, KeyIdiomsTakeKeysFromTheBufferAndCapsLockAppliesWhenTyped) {
    machine.keyboard.typeChar('q');
    // Nothing is read until all three keys are typed, so the first "q" shows that Caps Lock does
    // not reach back to keys already in the buffer. For those typed after it the case is turned
    // round: 'q' gives "Q" and 'Q' gives "q".
    machine.keyboard.forceCapsLock();
    machine.keyboard.typeChar('q');
    machine.keyboard.typeChar('Q');
    EXPECT_EQ(c.readKey(), "q");
    EXPECT_EQ(c.readKey(), "Q");
    EXPECT_EQ(c.readKey(), "q");
    machine.keyboard.typeChar('x');
    c.flushKeys();
    EXPECT_TRUE(machine.keyboard.empty());
}

}  // namespace
}  // namespace mivo
