// The Mivo's screen as text for someone who does not see it: a screen reader
// in the browser page, a braille display or a speech console on `--text`.
// One set of rules for every front-end that reads the screen aloud:
// - each row is its visible characters as UTF-8, trailing spaces dropped;
//   a row with nothing to read is left out;
// - characters drawn in their own background colour are not seen, so not read;
// - box-drawing and block characters are not read one by one: a run of them
//   (spaces between them included) becomes one space;
// - where colour alone ties text to a line of a framed label (the uses beside
//   the walkthrough's diskette, each in the colour of the label line it needs),
//   the row says so in words: "(goes with W/MEMORY DISK)".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devices/screen.h"

namespace mivo {

// One row as read: its number (1-25) and its text (never empty).
struct TextRow {
    int row = 0;
    std::string text;
    bool operator==(const TextRow&) const = default;
};

// The rows of `screen` that have something to read, top to bottom.
std::vector<TextRow> screenRows(const Screen& screen);

// The rows' texts, one a line (each ending in '\n').
std::string screenText(const Screen& screen);

// What changed on the screen from one key wait to the next, as text: keeps
// the rows last read, follows the rows up as the screen scrolls, and leaves
// out the echo of the keys typed at the cursor.
class ScreenChanges {
  public:
    // The text to say now: the whole screen the first time, after a change of
    // display mode, or when most of its rows changed; else only the rows that
    // changed (empty when none did). The screen is remembered as read.
    std::string next(const Screen& screen);
    // The whole screen again, remembered as read.
    std::string whole(const Screen& screen);

  private:
    void remember(const Screen& screen, std::vector<TextRow> rows);

    bool known_ = false;
    DisplayMode mode_ = DisplayMode::Text40;
    std::uint64_t scrolls_ = 0;
    int cursorRow_ = 0;
    int cursorCol_ = 0;
    // The text of every row (empty where nothing is read), 1-based.
    std::vector<std::string> rows_;
};

}  // namespace mivo
