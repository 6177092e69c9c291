#include "front/terminal/terminal_layout.h"

#include <algorithm>
#include <array>

namespace mivo {
namespace {

constexpr char32_t kEllipsis = U'\u2026';
constexpr char32_t kDriveLight = U'\u25cf';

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
    // Shorter forms keep both sizes as long as they can: the current size is
    // what tells the user how much larger to make it.
    const std::array<std::string, 5> forms = {
        "The terminal is too small for the Mivo screen: it needs " + need + ", this one is " + now +
            ". Make it larger.",
        "Terminal too small: needs " + need + " (now " + now + ")",
        "Too small: " + need + " needed, now " + now,
        need + " needed, now " + now,
        "Too small",
    };
    for (const std::string& f : forms)
        if (static_cast<int>(f.size()) <= cols) return f;
    return forms.back().substr(0, static_cast<std::size_t>(std::max(cols, 0)));
}

std::u32string statusLine(const StatusInfo& info, int width) {
    std::u32string line;
    if (!info.message.empty()) {
        // A message has the whole line for its moment.
        line = fitTo(U" " + displayText(info.message), width - 1);
    } else {
        // Caps Lock shows as its keyboard light does: "CAPS" while it is on.
        std::u32string caps = info.capsLock ? U" CAPS" : U"";
        std::u32string note = info.writeProtected ? U" [WP]" : U"";
        std::u32string name = info.diskette.empty() ? U"(empty)" : displayText(info.diskette);
        // The machine's keys, saying how to leave: the longest form that
        // leaves the diskette's name whole, or at least a few letters of it.
        const std::array<std::u32string, 3> keyForms = {
            U"F11 menu/Power off  F12 restart ",
            U"F11 Power off  F12 restart ",
            U"F11 menu  F12 restart ",
        };
        constexpr int kNameAtLeast = 6;
        std::u32string right;
        int room = 0;
        for (const std::u32string& form : keyForms) {
            right = form;
            room = width - static_cast<int>(right.size()) - 1 - 4 - static_cast<int>(note.size() + caps.size());
            if (room >= static_cast<int>(name.size()) || room >= kNameAtLeast) break;
        }
        std::u32string left = U" A: " + fitTo(name, std::max(room, 1)) + note + caps;
        line = left;
        int gap = width - static_cast<int>(left.size() + right.size());
        if (gap >= 1) {
            line.append(static_cast<std::size_t>(gap), U' ');
            line += right;
        }
    }
    line.resize(static_cast<std::size_t>(std::max(width, 0)), U' ');
    // The drive light: the first column, lit while the diskette drive works.
    if (info.driveLight && !line.empty()) line[0] = kDriveLight;
    return line;
}

}  // namespace mivo
