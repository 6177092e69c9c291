/*
 * Changes the cell grid and cursor, raising generation_ so a front-end sees that a redraw is due.
 */
#include "devices/screen.h"

namespace mivo {

void Screen::setMode(DisplayMode mode) {
    // Set first, because setCursor checks against the new mode's width.
    mode_ = mode;
    scrolls_ = 0;
    fill(Cell{' ', 7, 0});
    border_ = 0;
    setCursor(1, 1);
}

void Screen::put(int row, int col, Cell cell) {
    if (row < 1 || row > kRows || col < 1 || col > columns()) return;
    cells_[row - 1][col - 1] = cell;
    ++generation_;
}

void Screen::fill(Cell cell) {
    for (auto& row : cells_) row.fill(cell);
    ++generation_;
}

void Screen::scrollUp(int first, int last, Cell blank) {
    // Going top down, each row is copied before it is overwritten: rows 1 to 3 become 2, 3, blank.
    for (int r = first; r < last; ++r) cells_[r - 1] = cells_[r];
    cells_[last - 1].fill(blank);
    ++generation_;
    ++scrolls_;
}

void Screen::setCursor(int row, int col) {
    if (row < 1 || row > kRows || col < 1 || col > columns()) return;
    cursorRow_ = row;
    cursorCol_ = col;
    ++generation_;
}

}  // namespace mivo
