/*
 * Writes a screen as text and reads such text back. The header line carries the width, border and
 * cursor, and each row line carries glyphs, foreground digits and background digits between bars.
 * The parser sets the mode before the cells and the cursor last. It changes the target as it
 * reads, so a false return can leave the screen partly filled.
 */
#include "front/headless/screen_dump.h"

#include <cstdio>
#include <sstream>

#include "devices/cp437.h"

namespace mivo {
namespace {
// One character stands for a value from 0 to 31, which keeps a cell one digit wide: 10 is A and 31
// is V.
constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

int digitValue(char c) {
    for (int i = 0; i < 32; ++i)
        if (kDigits[i] == c) return i;
    return -1;
}
}  // namespace

std::string screenDump(const Screen& s) {
    std::string out;
    char head[96];
    std::snprintf(head, sizeof head, "mivo-screen %dx25 border=%d cursor=%d,%d %s\n", s.columns(), s.border(),
                  s.cursorRow(), s.cursorCol(), s.cursorShown() ? "shown" : "hidden");
    out += head;
    for (int r = 1; r <= Screen::kRows; ++r) {
        char num[4];
        std::snprintf(num, sizeof num, "%02d", r);
        out += num;
        out += '|';
        for (int c = 1; c <= s.columns(); ++c) appendUtf8(out, cp437ToUnicode(s.at(r, c).ch));
        out += '|';
        // The mask keeps the index inside the 32 digits: a value of 33 would be written as 1.
        for (int c = 1; c <= s.columns(); ++c) out += kDigits[s.at(r, c).fg & 31];
        out += '|';
        for (int c = 1; c <= s.columns(); ++c) out += kDigits[s.at(r, c).bg & 7];
        out += '\n';
    }
    return out;
}

bool parseScreenDump(const std::string& dump, Screen& screen) {
    std::istringstream in(dump);
    std::string line;
    if (!std::getline(in, line)) return false;
    int cols = 0, border = 0, row = 0, col = 0;
    char shown[16] = {};
    if (std::sscanf(line.c_str(), "mivo-screen %dx25 border=%d cursor=%d,%d %15s", &cols, &border, &row, &col, shown) !=
        5)
        return false;
    if (cols != 40 && cols != 80) return false;
    screen.setMode(cols == 80 ? DisplayMode::Text80 : DisplayMode::Text40);
    screen.setBorder(static_cast<std::uint8_t>(border));
    for (int r = 1; r <= Screen::kRows; ++r) {
        if (!std::getline(in, line) || line.size() < 4 || line[2] != '|') return false;
        std::string glyphs = line.substr(3);
        // The bars are sought from the right because a glyph can itself be '|', while a digit
        // cannot. From "a|b|777|000" the first cut takes 000, the second 777, and "a|b" remains as
        // the glyphs.
        auto bar = glyphs.rfind('|');
        if (bar == std::string::npos) return false;
        std::string bgs = glyphs.substr(bar + 1);
        glyphs.resize(bar);
        bar = glyphs.rfind('|');
        if (bar == std::string::npos) return false;
        std::string fgs = glyphs.substr(bar + 1);
        glyphs.resize(bar);
        // A glyph may take several bytes in UTF-8; converted back to one code each, the size can
        // be compared with the columns.
        std::string codes = cp437(glyphs);
        if (static_cast<int>(codes.size()) != cols || static_cast<int>(fgs.size()) != cols ||
            static_cast<int>(bgs.size()) != cols)
            return false;
        for (int c = 1; c <= cols; ++c) {
            int fg = digitValue(fgs[c - 1]), bg = digitValue(bgs[c - 1]);
            if (fg < 0 || bg < 0 || bg > 7) return false;
            screen.put(r, c,
                       Cell{static_cast<std::uint8_t>(codes[c - 1]), static_cast<std::uint8_t>(fg),
                            static_cast<std::uint8_t>(bg)});
        }
    }
    screen.setCursor(row, col);
    screen.showCursor(std::string(shown) == "shown");
    return true;
}

}  // namespace mivo
