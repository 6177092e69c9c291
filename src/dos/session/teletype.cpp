/*
 * Turns a stream of bytes into cursor moves and cell writes on the machine's screen. A string goes
 * through put byte by byte, and both a line feed and a wrap past the last column end in lineFeed,
 * which moves down or scrolls.
 */
#include "dos/session/teletype.h"

namespace mivo {

void Teletype::lineFeed() {
    Screen& s = machine_.screen;
    if (s.cursorRow() < Screen::kRows) {
        s.setCursor(s.cursorRow() + 1, s.cursorCol());
        return;
    }
    // The new bottom row takes the colours of the cell the cursor is on.
    Cell at = s.at(s.cursorRow(), s.cursorCol());
    s.scrollUp(1, Screen::kRows, Cell{' ', at.fg, at.bg});
}

void Teletype::put(unsigned char c) {
    Screen& s = machine_.screen;
    s.showCursor(true);
    switch (c) {
        case '\r': s.setCursor(s.cursorRow(), 1); return;
        case '\n': lineFeed(); return;
        case '\b':
            if (s.cursorCol() > 1) s.setCursor(s.cursorRow(), s.cursorCol() - 1);
            return;
        case '\a': machine_.beep(); return;
        case '\t':
            // DOS expands a tab to the next multiple of eight columns.
            do {
                // The spaces are really written, so a tab blanks the cells it crosses: from column
                // 1 it writes eight and stops at 9.
                put(' ');
            } while ((s.cursorCol() - 1) % 8 != 0);
            return;
        default: break;
    }
    Cell cell = s.at(s.cursorRow(), s.cursorCol());
    cell.ch = c;
    s.put(s.cursorRow(), s.cursorCol(), cell);
    machine_.host.cellWritten(machine_);
    if (s.cursorCol() < s.columns()) {
        s.setCursor(s.cursorRow(), s.cursorCol() + 1);
    } else {
        // The column goes back first, so a scroll takes its colours from column 1.
        s.setCursor(s.cursorRow(), 1);
        lineFeed();
    }
}

void Teletype::write(std::string_view bytes) {
    for (char c : bytes) put(static_cast<unsigned char>(c));
}

void Teletype::clear() {
    Screen& s = machine_.screen;
    s.fill(Cell{' ', 7, 0});
    s.setCursor(1, 1);
    s.showCursor(true);
    machine_.host.present(machine_);
}

}  // namespace mivo
