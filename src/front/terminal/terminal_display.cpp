/*
 * Drives the terminal through ncurses: open() sets up the modes, finds the colour depth and
 * collects the reset bytes, and close() undoes the screen. Each draw() works out the layout for
 * the current size, then paints margin, cells, status line and menu in that order, so the menu
 * lies on top. Painting goes through look(), which turns a display colour pair into what the
 * terminal's depth allows, and put(), which sets one cell. Until open() has succeeded, drawing,
 * bells and key reads do nothing.
 */
#include "front/terminal/terminal_display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "devices/cp437.h"
#include "front/terminal/curses_wide.h"
#include "front/terminal/pc_colours.h"
#include "front/terminal/terminal_keys.h"
#include "front/terminal/terminal_type.h"

namespace mivo {
namespace {

// A lone Esc is taken as the Esc key this long after it arrives (the bytes of
// an escape sequence come together, well within it), so the Mivo sees Esc
// within 25 ms of the key.
constexpr int kEscDelayMs = 20;
// Our own code for Ctrl+Alt+Del where the terminal description has none.
constexpr int kOwnCtrlAltDelCode = KEY_MAX + 0x400;

// Colours of what the machine draws outside the Mivo screen (display colours).
constexpr int kStatusFg = 0, kStatusBg = 7;
constexpr int kMenuFg = 0, kMenuBg = 7, kMenuTitleFg = 1;
constexpr int kSelectedFg = 15, kSelectedBg = 1;
// The foreground blanks are drawn in (it cannot be seen).
constexpr int kBlankFg = 7;

// The fallback stands in for an unset variable only; one set to nothing gives an empty string.
std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string(fallback);
}

// A terminfo string without its padding marks ("$<5>"), as written raw.
std::string capability(const char* name) {
    char* s = tigetstr(name);
    // tigetstr gives null for an absent capability and -1 for a name that is no string capability.
    // Both become empty, so they drop out of the reset sequence.
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                // Leaves `p` on the '>', which the loop's own step then passes. A "$<" that is
                // never closed is copied as it stands.
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

}  // namespace

bool TerminalDisplay::open(std::string& error) {
    std::string term = envOr("TERM", "");
    if (term.empty() || term == "dumb") {
        error = "the terminal front-end needs a terminal type (TERM is " + (term.empty() ? "unset" : term) + ")";
        return false;
    }
    std::string type = terminalTypeToOpen(term, envOr("COLORTERM", ""), std::getenv("TMUX") != nullptr);
    // Both calls take effect only when made before newterm.
    use_env(TRUE);
    use_tioctl(TRUE);
    screen_ = newterm(type.c_str(), stdout, stdin);
    if (!screen_) {
        error = "cannot use the terminal (no description for TERM=" + term + ")";
        return false;
    }
    set_term(screen_);
    // Ctrl+C and the like now arrive as characters instead of raising signals.
    raw();
    noecho();
    // Keeps Enter (carriage return) distinct from Ctrl+J (line feed) on input.
    nonl();
    keypad(stdscr, TRUE);
    // Makes wget_wch return ERR at once when no key waits, which readKey() reports as Kind::None.
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(kEscDelayMs);
    idlok(stdscr, TRUE);
    leaveok(stdscr, TRUE);
    curs_set(0);
    if (has_colors() && start_color() == OK) {
        use_default_colors();
        // Tested from the deepest down, since a direct-colour terminal would pass the later tests
        // too. Without colours the depth stays Mono.
        if (COLORS >= 0x1000000 || tigetflag("RGB") > 0) {
            depth_ = Depth::Direct;
        } else if (COLORS >= 16) {
            depth_ = Depth::Sixteen;
        } else if (COLORS >= 8) {
            depth_ = Depth::Eight;
        }
    }
    // A positive result means the terminal description already binds the sequence, and its code is
    // used. Otherwise our own code is bound; if that fails too, the code stays -1.
    int code = key_defined(kCtrlAltDelSequence);
    if (code > 0) {
        ctrlAltDelCode_ = code;
    } else if (define_key(kCtrlAltDelSequence, kOwnCtrlAltDelCode) == OK) {
        ctrlAltDelCode_ = kOwnCtrlAltDelCode;
    }
    // Gathered now because a signal handler cannot call the terminal library. Attributes, colours,
    // cursor and keypad mode are reset first, and leaving the alternate screen comes last.
    resetSequence_ =
        capability("sgr0") + capability("op") + capability("cnorm") + capability("rmkx") + capability("rmcup");
    drawnLayout_ = {};
    return true;
}

void TerminalDisplay::close() {
    // The destructor calls this again after an explicit close(), and the null pointer makes that
    // second call do nothing.
    if (!screen_) return;
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
}

void TerminalDisplay::takeNewSize() {
    winsize ws{};
    // If the size cannot be read or is zero, the old one stays, but the full repaint is still
    // asked for.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resize_term(ws.ws_row, ws.ws_col);
    clearok(curscr, TRUE);
    drawnLayout_ = {};
}

TerminalLayout TerminalDisplay::layoutFor(int mivoColumns) const { return mivo::layoutFor(LINES, COLS, mivoColumns); }

TerminalDisplay::Look TerminalDisplay::look(int fg, int bg) {
    fg &= 15;
    bg &= 15;
    Look l;
    switch (depth_) {
        case Depth::Direct:
            // alloc_pair returns the existing pair for colours it already holds, so asking again
            // for every cell does not use up pairs.
            l.pair = alloc_pair(static_cast<int>(pcColourRgb(fg)), static_cast<int>(pcColourRgb(bg)));
            break;
        case Depth::Sixteen: l.pair = alloc_pair(terminalColourIndex(fg), terminalColourIndex(bg)); break;
        case Depth::Eight:
            // Brightness is carried by bold, and a bright background loses it: foreground 12 maps
            // to 9, which becomes 1 with bold.
            l.pair = alloc_pair(terminalColourIndex(fg) & 7, terminalColourIndex(bg) & 7);
            if (fg & 8) l.attrs |= A_BOLD;
            break;
        case Depth::Mono:
            // Light backgrounds become reverse video, so the status line and menu frame (0 on 7)
            // show reversed, while the selected item (15 on 1) shows as bold.
            if (bg == 7 || bg >= 8) l.attrs |= A_REVERSE;
            if (fg & 8) l.attrs |= A_BOLD;
            break;
    }
    // When no pair can be had, pair 0 gives the terminal's default colours.
    if (l.pair < 0) l.pair = 0;
    return l;
}

void TerminalDisplay::put(int y, int x, char32_t glyph, Look l) {
    wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    cchar_t cell;
    // The pair goes in through the last argument, an int, because the short parameter could not
    // hold large pair numbers.
    setcchar(&cell, text, static_cast<attr_t>(l.attrs), 0, &l.pair);
    mvwadd_wch(stdscr, y, x, &cell);
}

void TerminalDisplay::drawTooSmall(const TerminalLayout& l) {
    werase(stdscr);
    std::string msg = tooSmallMessage(LINES, COLS, l);
    mvwaddstr(stdscr, LINES / 2, std::max(0, (COLS - static_cast<int>(msg.size())) / 2), msg.c_str());
    curs_set(0);
    // Tells the next draw() that fits to erase this message first.
    drawnTooSmall_ = true;
}

void TerminalDisplay::drawMargin(const TerminalLayout& l, int border) {
    Look m = look(border, border);
    for (int y = l.top; y < l.top + l.height - 1; ++y) {
        // The first and last rows painted are filled across; those between are filled only beside
        // the Mivo screen. The layout's last row is left out.
        bool full = y == l.top || y == l.top + l.height - 2;
        for (int x = l.left; x < l.left + l.width; ++x) {
            bool inMargin = full || x < l.screenLeft() || x >= l.screenLeft() + l.mivoColumns;
            if (inMargin) put(y, x, U' ', m);
        }
    }
}

void TerminalDisplay::drawCells(const TerminalLayout& l, const Screen& s) {
    for (int r = 1; r <= Screen::kRows; ++r) {
        // A blank's foreground cannot be seen. Blanks take the foreground of
        // the text before them on the row (or after them, at its start), so
        // a line of text with its spaces needs no colour change, and a change
        // of a blank's foreground alone sends nothing.
        int textFg = kBlankFg;
        // Finds the colour for blanks at the row's start: two blanks before text in colour 14 are
        // drawn in 14, and an entirely blank row keeps kBlankFg.
        for (int c = 1; c <= l.mivoColumns; ++c) {
            if (s.at(r, c).ch != ' ' && s.at(r, c).ch != 0) {
                textFg = s.at(r, c).fg;
                break;
            }
        }
        for (int c = 1; c <= l.mivoColumns; ++c) {
            const Cell& cell = s.at(r, c);
            char32_t glyph = cp437ToUnicode(cell.ch);
            // Without colours, text in its own background colour (hidden on
            // the Mivo) would show: it is drawn as the blank it looks like.
            if (depth_ == Depth::Mono && (cell.fg & 15) == cell.bg) glyph = U' ';
            if (glyph != U' ') textFg = cell.fg;
            // Screen rows and columns count from 1, terminal ones from 0, hence the -1s.
            put(l.screenTop() + r - 1, l.screenLeft() + c - 1, glyph, look(glyph == U' ' ? textFg : cell.fg, cell.bg));
        }
    }
}

void TerminalDisplay::drawStatus(const TerminalLayout& l, const std::u32string& status) {
    Look st = look(kStatusFg, kStatusBg);
    for (int i = 0; i < l.statusWidth() && i < static_cast<int>(status.size()); ++i)
        put(l.statusRow(), i, status[static_cast<std::size_t>(i)], st);
}

void TerminalDisplay::drawMenu(const TerminalLayout& l, const MenuView& menu) {
    std::u32string title = U" " + displayText(menu.title) + U" ";
    std::u32string hint = displayText(menu.hint);
    int inner = static_cast<int>(std::max(title.size() + 2, hint.size() + 2));
    for (const std::string& item : menu.items) inner = std::max(inner, static_cast<int>(item.size()) + 4);
    // Leaves two columns for the frame's sides; longer texts are cut to fit.
    inner = std::min(inner, l.mivoColumns - 2);
    int count = static_cast<int>(menu.items.size());
    // The frame, separator and hint add four rows, so the tallest menu is kRows - 2 high.
    int visible = std::min(count, Screen::kRows - 6);
    int height = visible + 4;
    int width = inner + 2;
    int top = l.screenTop() + (Screen::kRows - height) / 2;
    int left = l.screenLeft() + (l.mivoColumns - width) / 2;
    // Keeps the selection near the middle, without scrolling past either end: with 30 items, 19
    // visible and item 15 selected, the list starts at 15 - 9 = 6.
    int first = std::clamp(menu.selected - visible / 2, 0, std::max(0, count - visible));

    Look frame = look(kMenuFg, kMenuBg);
    Look titleLook = look(kMenuTitleFg, kMenuBg);
    Look selected = look(kSelectedFg, kSelectedBg);
    auto row = [&](int y, char32_t leftEdge, char32_t fill, char32_t rightEdge) {
        put(y, left, leftEdge, frame);
        for (int x = 1; x < width - 1; ++x) put(y, left + x, fill, frame);
        put(y, left + width - 1, rightEdge, frame);
    };
    auto text = [&](int y, int x, const std::u32string& t, int room, Look lk) {
        for (int i = 0; i < room && i < static_cast<int>(t.size()); ++i)
            put(y, x + i, t[static_cast<std::size_t>(i)], lk);
    };
    row(top, U'╔', U'═', U'╗');
    text(top, left + (width - static_cast<int>(title.size())) / 2, title, inner, titleLook);
    for (int i = 0; i < visible; ++i) {
        int y = top + 1 + i;
        int index = first + i;
        row(y, U'║', U' ', U'║');
        bool isSelected = index == menu.selected;
        std::u32string label = U" " + displayText(menu.items[static_cast<std::size_t>(index)]);
        // Padding to the full width makes the selection bar span the row; a label that is too long
        // is cut.
        label.resize(static_cast<std::size_t>(inner), U' ');
        text(y, left + 1, label, inner, isSelected ? selected : frame);
        // An arrow on the right edge shows that the list goes on beyond this row.
        if (i == 0 && first > 0) put(y, left + width - 1, U'↑', frame);
        if (i == visible - 1 && first + visible < count) put(y, left + width - 1, U'↓', frame);
    }
    row(top + visible + 1, U'╟', U'─', U'╢');
    row(top + visible + 2, U'║', U' ', U'║');
    text(top + visible + 2, left + 1 + (inner - static_cast<int>(hint.size())) / 2, hint, inner, frame);
    row(top + visible + 3, U'╚', U'═', U'╝');
}

void TerminalDisplay::draw(const Screen& s, const std::u32string& status, const MenuView* menu) {
    if (!screen_) return;
    TerminalLayout l = layoutFor(s.columns());
    if (!l.fits) {
        drawTooSmall(l);
    } else {
        // An unchanged layout needs no erase: drawCells() rewrites the whole Mivo screen each
        // time, which also removes a menu that has closed.
        if (drawnTooSmall_ || !(l == drawnLayout_)) werase(stdscr);
        drawnTooSmall_ = false;
        drawnLayout_ = l;
        drawMargin(l, s.border());
        drawCells(l, s);
        drawStatus(l, status);
        if (menu) drawMenu(l, *menu);
        bool cursor = s.cursorShown() && !menu;
        // With leaveok on, a refresh may leave the cursor anywhere, so it is turned off whenever
        // the cursor is to show at the position set below.
        leaveok(stdscr, cursor ? FALSE : TRUE);
        curs_set(cursor ? 1 : 0);
        if (cursor) wmove(stdscr, l.screenTop() + s.cursorRow() - 1, l.screenLeft() + s.cursorCol() - 1);
    }
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalDisplay::bell() {
    if (screen_) beep();
}

void TerminalDisplay::flash() {
    if (screen_) ::flash();
}

RawKey TerminalDisplay::readKey() {
    if (!screen_) return {};
    wint_t ch = 0;
    int r = wget_wch(stdscr, &ch);
    if (r == ERR) return {};
    // The kind must travel with the value, since a key code and a character can have the same
    // number.
    return {r == KEY_CODE_YES ? RawKey::Kind::Code : RawKey::Kind::Char, static_cast<long>(ch)};
}

}  // namespace mivo
