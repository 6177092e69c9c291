/*
 * Prints text into the screen's cells in the colour in force, wraps and scrolls it, and reads keys
 * through the host. Printing and tabbing go through putChar, which writes one cell, and nextRow,
 * which alone scrolls. The colours are kept here, so a change shows only in cells written
 * afterwards. startOfRun has to come before endRun, which goes back to the mode noted there.
 */
#include "console/console.h"

#include "devices/key_names.h"

namespace mivo {

std::string spaces(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

std::string repeatChar(int n, unsigned char code) {
    return std::string(static_cast<std::size_t>(n > 0 ? n : 0), static_cast<char>(code));
}

void Console::startOfRun() {
    Screen& s = machine_.screen;
    modeAtStart_ = s.mode();
    s.setMode(s.mode());
    fg_ = 7;
    bg_ = 0;
    s.showCursor(false);
    machine_.host.present(machine_);
}

void Console::setTextMode40() {
    Screen& s = machine_.screen;
    if (s.mode() == DisplayMode::Text40) return;
    s.setMode(DisplayMode::Text40);
    s.showCursor(false);
    fg_ = 7;
    bg_ = 0;
    machine_.host.present(machine_);
}

void Console::setColour(int fg, std::optional<int> bg, std::optional<int> border) {
    // The background keeps four bits here but is cut to 0 to 7 when a cell is made, so 9 shows as
    // 1. A background or border left out stays as it was.
    fg_ = fg & 31;
    if (bg) bg_ = *bg & 15;
    if (border) machine_.screen.setBorder(static_cast<std::uint8_t>(*border & 15));
}

void Console::clearScreen() {
    machine_.screen.fill(Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_ % 8)});
    machine_.screen.setCursor(1, 1);
}

void Console::moveCursor(int row, int col) {
    machine_.screen.setCursor(row, col);
    machine_.screen.showCursor(false);
}

void Console::nextRow() {
    Screen& s = machine_.screen;
    int r = s.cursorRow();
    if (r <= 23) {
        s.setCursor(r + 1, 1);
        return;
    }
    // From row 24 down, rows 1 to 24 scroll and the cursor lands on row 24, so line ends never
    // take it lower.
    s.scrollUp(1, 24, Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_ % 8)});
    s.setCursor(24, 1);
}

void Console::putChar(unsigned char c) {
    Screen& s = machine_.screen;
    s.put(s.cursorRow(), s.cursorCol(), Cell{c, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_ % 8)});
    machine_.host.cellWritten(machine_);
    // The last column moves on at once: 40 characters from column 1 of a 40-column row, then a
    // line end, leave an empty row below.
    if (s.cursorCol() >= s.columns()) {
        nextRow();
    } else {
        s.setCursor(s.cursorRow(), s.cursorCol() + 1);
    }
}

void Console::print(std::string_view text, Ending ending) {
    Screen& s = machine_.screen;
    // The cells left, the cursor's included: column 31 of 40 leaves 10, so a text of 11 starts
    // whole on the next row. From column 1, putChar wraps it instead.
    int left = s.columns() + 1 - s.cursorCol();
    if (!text.empty() && s.cursorCol() != 1 && static_cast<int>(text.size()) > left) nextRow();
    for (char c : text) putChar(static_cast<unsigned char>(c));
    switch (ending) {
        case Ending::LineEnd: nextRow(); break;
        case Ending::Continued: break;
        case Ending::NextZone:
            // Column 5 gets 10 spaces and ends at 15; from column 15 on, the next zone is the next
            // row.
            if (s.cursorCol() <= 14) {
                print(spaces(15 - s.cursorCol()), Ending::Continued);
            } else {
                nextRow();
            }
            break;
    }
}

void Console::lineEnd() { nextRow(); }

void Console::tabTo(int n) {
    int cols = machine_.screen.columns();
    // Wraps n into the screen's width, also from zero or below: on 40 columns, 41 becomes 1 and 0
    // becomes 40.
    int t = ((n - 1) % cols + cols) % cols + 1;
    int c = machine_.screen.cursorCol();
    if (c < t) {
        print(spaces(t - c), Ending::Continued);
    } else if (c > t) {
        nextRow();
        print(spaces(t - 1), Ending::Continued);
    }
}

void Console::pause(long count) {
    machine_.trace("@pause " + std::to_string(count), true);
    machine_.host.pause(machine_, count);
}

std::string Console::pollKey() {
    machine_.host.pumpKeys(machine_);
    return machine_.keyboard.take();
}

void Console::flushKeys() {
    while (!pollKey().empty()) {
    }
}

std::string Console::waitKey(WaitIdiom idiom) {
    for (;;) {
        std::string k = pollKey();
        if (!k.empty()) {
            machine_.host.forgetHint();
            machine_.trace("@key " + keyToken(k));
            return k;
        }
        machine_.waitForKeys(idiom);
    }
}

void Console::waitAnyKey() { waitKey(WaitIdiom::WaitAnyKey); }

std::string Console::readKey() { return waitKey(WaitIdiom::ReadKey); }

void Console::continuePrompt(int promptColour) {
    setColour(promptColour);
    moveCursor(23, 1);
    print("Press space bar to continue...", Ending::LineEnd);
}

std::string Console::continueToKey(int promptColour, WaitIdiom idiom) {
    continuePrompt(promptColour);
    flushKeys();
    return waitKey(idiom);
}

void Console::endRun() {
    lineEnd();
    Screen& s = machine_.screen;
    // Setting a mode clears the screen, so the last screen is kept when the mode has not changed.
    if (s.mode() != modeAtStart_) {
        s.setMode(modeAtStart_);
    }
    machine_.stopTone();
    s.showCursor(true);
    machine_.host.present(machine_);
}

}  // namespace mivo
