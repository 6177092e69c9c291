// The drawing pace of the real-time front-ends, on a clock the test moves:
// which cell follows the one before it, when the front-end has to serve, and
// that idle time or a restart leaves nothing owed.
#include <gtest/gtest.h>

#include "front/common/pace.h"

namespace mivo {
namespace {

// Writes a cell at (row, col) of `screen` at time `now`.
std::optional<double> write(CellPace& pace, Screen& screen, int row, int col, double now) {
    screen.setCursor(row, col);
    return pace.cellWritten(screen, now);
}

// 22 placed cells are 33 ms, just short of a frame (33.3 ms): one more placed
// cell makes the front-end serve, a following one does not. The last of them
// is written at (row, col), the others up the screen, none after another.
void oweAlmostAFrame(CellPace& pace, Screen& screen, int row, int col, double now) {
    for (int i = 21; i > 0; --i) ASSERT_FALSE(write(pace, screen, 1 + i, 2 + i, now));
    ASSERT_FALSE(write(pace, screen, row, col, now));
}

TEST(CellPace, ACellFollowsTheOneBeforeItAlongARowAndOverTheRowsEnd) {
    struct Case {
        int columns;
        int row0, col0, row1, col1;
        bool follows;
    };
    // clang-format off
    const Case cases[] = {
        {40, 5, 10, 5, 11, true},   // the next column
        {40, 5, 10, 5, 12, false},  // a column skipped
        {40, 5, 11, 5, 10, false},  // back a column
        {40, 5, 10, 6, 11, false},  // the next row
        {40, 5, 40, 6, 1, true},    // from the last column to the next row
        {40, 24, 40, 24, 1, true},  // the same, once the screen has scrolled
        {40, 5, 39, 6, 1, false},   // not from the last column
        {40, 5, 40, 7, 1, false},   // a row skipped
        {80, 5, 40, 6, 1, false},   // 40 is not the last column in 80 columns
        {80, 5, 80, 6, 1, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " columns: " << c.row0 << "," << c.col0 << " then " << c.row1
                                        << "," << c.col1);
        Screen screen;
        if (c.columns == 80) screen.setMode(DisplayMode::Text80);
        CellPace pace;
        oweAlmostAFrame(pace, screen, c.row0, c.col0, 0.0);
        auto until = write(pace, screen, c.row1, c.col1, 0.0);
        EXPECT_EQ(!until.has_value(), c.follows);
        if (until) {
            EXPECT_NEAR(*until, 23 * CellPace::kPlacedCellSeconds, 1e-9);
        }
    }
}

TEST(CellPace, APrintedTextIsServedOnceItOwesAFrameAndNotBefore) {
    Screen screen;  // 40 columns: the text runs over three rows' ends
    CellPace pace;
    // The first cell is placed, the rest follow: 1.5 ms + 127 x 0.25 ms is
    // short of a frame, the 129th cell is not.
    int cells = 0;
    std::optional<double> until;
    for (int row = 1; row <= 25 && !until; ++row)
        for (int col = 1; col <= 40 && !until; ++col) {
            until = write(pace, screen, row, col, 0.0);
            ++cells;
        }
    EXPECT_EQ(cells, 129);
    ASSERT_TRUE(until);
    EXPECT_NEAR(*until, CellPace::kPlacedCellSeconds + 128 * CellPace::kFollowingCellSeconds, 1e-9);
    EXPECT_GE(*until, kFrameSeconds);

    // Served until then, the clock has caught up: the next cell owes only itself.
    EXPECT_FALSE(write(pace, screen, 4, 10, *until));
}

TEST(CellPace, IdleTimeIsNotBankedAndARestartForgetsWhatWasOwed) {
    Screen screen;
    CellPace pace;
    // Ten seconds idle after a cell: the cells after it still owe their own time.
    EXPECT_FALSE(write(pace, screen, 1, 1, 0.0));
    oweAlmostAFrame(pace, screen, 24, 1, 10.0);
    auto until = write(pace, screen, 24, 3, 10.0);
    ASSERT_TRUE(until);
    EXPECT_NEAR(*until, 10.0 + 23 * CellPace::kPlacedCellSeconds, 1e-9);

    // Almost a frame owed, then the run ends: the new run starts owing nothing.
    CellPace restarted;
    oweAlmostAFrame(restarted, screen, 24, 1, 20.0);
    restarted.reset();
    EXPECT_FALSE(write(restarted, screen, 24, 3, 20.0));
}

}  // namespace
}  // namespace mivo
