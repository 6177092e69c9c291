// Where the Mivo screen goes in a terminal of a given size: centred, with a
// margin in the border colour (1 row above and below, 2 columns each side)
// and one status line under it. Also the texts drawn outside the Mivo screen.
#pragma once
#include <string>

#include "front/common/status_view.h"

namespace mivo {

struct TerminalLayout {
    static constexpr int kMarginRows = 1;
    static constexpr int kMarginColumns = 2;

    int mivoColumns = 40;
    int width = 0;   // the margin's width: Mivo columns + 4
    int height = 0;  // margin rows and the status line: 28
    bool fits = false;
    int top = 0;  // the margin's top-left cell in the terminal, from 0
    int left = 0;
    int columns = 0;  // the terminal's: the status line spans them all

    int screenTop() const { return top + kMarginRows; }
    int screenLeft() const { return left + kMarginColumns; }
    int statusRow() const { return top + height - 1; }
    // The status line runs across the whole terminal, so a hint and the keys fit beside each other.
    int statusWidth() const { return fits ? columns : width; }
    bool operator==(const TerminalLayout&) const = default;
};

TerminalLayout layoutFor(int terminalRows, int terminalColumns, int mivoColumns);

// The one-line message for a terminal too small for `layout`: the longest
// form that fits the terminal's width.
std::string tooSmallMessage(int terminalRows, int terminalColumns, const TerminalLayout& layout);

// A host text as terminal columns, one code point each: printable ASCII as it
// is, anything else as '?', so no name can upset the columns or the terminal.
std::u32string displayText(const std::string& text);

// The status line, exactly `width` columns (one code point each): drive A:
// (or what the drive is doing) and Caps Lock on the left, or a message; the
// machine's keys on the right, "F11 menu" always. Its first column is the
// drive light.
std::u32string statusLine(const StatusView& view, int width);

}  // namespace mivo
