#include "front/terminal/terminal_layout.h"

#include <algorithm>
#include <array>

#include "front/common/status_text.h"

namespace mivo {
namespace {

constexpr char32_t kEllipsis = U'\u2026';
constexpr char32_t kDriveLight = U'\u25cf';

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
    l.columns = cols;
    return l;
}

std::string tooSmallMessage(int rows, int cols, const TerminalLayout& l) {
    std::string need = std::to_string(l.width) + "x" + std::to_string(l.height);
    std::string now = std::to_string(cols) + "x" + std::to_string(rows);
    // Shorter forms keep both sizes as long as they can: the current size is
    // what tells the user how much larger to make it.
    // clang-format off
    const std::array<std::string, 3> forms = {
        "Terminal too small: needs " + need + ", now " + now,
        "needs " + need + ", now " + now,
        "Too small",
    };
    // clang-format on
    for (const std::string& f : forms)
        if (static_cast<int>(f.size()) <= cols) return f;
    return forms.back().substr(0, static_cast<std::size_t>(std::max(cols, 0)));
}

std::u32string statusLine(const StatusView& view, int width) {
    std::u32string line = statusText(statusFacts(view, displayText), width, statusKeyForms(false), kEllipsis);
    // The drive light: the first column, lit while the diskette drive works.
    if (view.driveLight && !line.empty()) line[0] = kDriveLight;
    return line;
}

}  // namespace mivo
