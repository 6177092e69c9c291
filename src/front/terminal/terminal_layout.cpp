#include "front/terminal/terminal_layout.h"

#include <algorithm>
#include <array>

namespace mivo {
namespace {

constexpr char32_t kEllipsis = U'\u2026';

// Cuts `s` to `room` columns, marking the cut with an ellipsis.
std::u32string fitTo(std::u32string s, int room) {
    if (room <= 0) return {};
    auto r = static_cast<std::size_t>(room);
    if (s.size() <= r) return s;
    s.resize(r - 1);
    s += kEllipsis;
    return s;
}

}  // namespace

std::u32string displayText(const std::string& s) {
    std::u32string out;
    for (unsigned char c : s) out += (c >= 32 && c < 127) ? static_cast<char32_t>(c) : U'?';
    return out;
}

TerminalLayout layoutFor(int rows, int cols, int mivoColumns) {
    TerminalLayout l;
    l.mivoColumns = mivoColumns;
    l.width = mivoColumns + 2 * TerminalLayout::kMarginColumns;
    l.height = 25 + 2 * TerminalLayout::kMarginRows + 1;
    l.fits = rows >= l.height && cols >= l.width;
    l.top = l.fits ? (rows - l.height) / 2 : 0;
    l.left = l.fits ? (cols - l.width) / 2 : 0;
    return l;
}

std::string tooSmallMessage(int rows, int cols, const TerminalLayout& l) {
    std::string need = std::to_string(l.width) + "x" + std::to_string(l.height);
    std::string now = std::to_string(cols) + "x" + std::to_string(rows);
    const std::array<std::string, 4> forms = {
        "The terminal is too small for the Mivo screen: it needs " + need + ", this one is " + now +
            ". Make it larger.",
        "Terminal too small: needs " + need + " (now " + now + ")",
        "Too small: needs " + need,
        "Too small",
    };
    for (const std::string& f : forms)
        if (static_cast<int>(f.size()) <= cols) return f;
    return forms.back().substr(0, static_cast<std::size_t>(std::max(cols, 0)));
}

std::u32string statusLine(const StatusInfo& info, int width) {
    const std::u32string right = U"F11 menu  F12 restart ";
    if (!info.message.empty()) {
        // A message has the whole line for its moment.
        std::u32string line = fitTo(U" " + displayText(info.message), width - 1);
        line.resize(static_cast<std::size_t>(std::max(width, 0)), U' ');
        return line;
    }
    // Caps Lock shows as its keyboard light does: "CAPS" while it is on.
    std::u32string caps = info.capsLock ? U" CAPS" : U"";
    std::u32string note = info.writeProtected ? U" [WP]" : U"";
    std::u32string name = info.diskette.empty() ? U"(empty)" : displayText(info.diskette);
    int room = width - static_cast<int>(right.size()) - 1 - 4 - static_cast<int>(note.size() + caps.size());
    std::u32string left = U" A: " + fitTo(name, std::max(room, 1)) + note + caps;
    std::u32string line = left;
    int gap = width - static_cast<int>(left.size() + right.size());
    if (gap >= 1) {
        line.append(static_cast<std::size_t>(gap), U' ');
        line += right;
    }
    line.resize(static_cast<std::size_t>(std::max(width, 0)), U' ');
    return line;
}

}  // namespace mivo
