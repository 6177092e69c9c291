// The Mivo's text display as a pure grid of cells: no printing rules here,
// only what the video memory and the display controller hold.
#pragma once
#include <array>
#include <cstdint>

namespace mivo {

struct Cell {
    std::uint8_t ch = ' ';  // code page 437
    std::uint8_t fg = 7;    // 0-31 (16-31 blink)
    std::uint8_t bg = 0;    // 0-7
    bool operator==(const Cell&) const = default;
};

// Display modes the machine knows. Text40 is video mode 0 (40 columns, colour
// burst off), the mode the Mivo powers on in; Text80 is MODE BW80.
enum class DisplayMode : std::uint8_t { Text40 = 0, Text80 = 2 };

class Screen {
  public:
    static constexpr int kRows = 25;
    static constexpr int kMaxColumns = 80;

    int columns() const { return mode_ == DisplayMode::Text80 ? 80 : 40; }
    DisplayMode mode() const { return mode_; }

    // Selects a mode: clears the screen in 7 on 0, border 0, cursor home.
    void setMode(DisplayMode mode);

    // Rows and columns count from 1. Out-of-range positions are ignored.
    const Cell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
    void put(int row, int col, Cell cell);
    void fill(Cell cell);
    // Moves rows first..last (1-based) up by one; `last` gets blanks of `blank`.
    void scrollUp(int first, int last, Cell blank);

    std::uint8_t border() const { return border_; }
    void setBorder(std::uint8_t b) { border_ = b; }

    int cursorRow() const { return cursorRow_; }
    int cursorCol() const { return cursorCol_; }
    bool cursorShown() const { return cursorShown_; }
    void setCursor(int row, int col);
    void showCursor(bool shown) { cursorShown_ = shown; }

    // How many times rows have moved up since the last mode selection.
    std::uint64_t scrolls() const { return scrolls_; }

    // Counts every change, so a front-end can tell when to redraw.
    std::uint64_t generation() const { return generation_; }

  private:
    DisplayMode mode_ = DisplayMode::Text40;
    std::array<std::array<Cell, kMaxColumns>, kRows> cells_{};
    std::uint8_t border_ = 0;
    int cursorRow_ = 1;
    int cursorCol_ = 1;
    bool cursorShown_ = true;
    std::uint64_t generation_ = 0;
    std::uint64_t scrolls_ = 0;
};

}  // namespace mivo
