/*
 * Picks a terminfo entry by probing the installed ones, and sets a UTF-8 character type. A probe
 * loads an entry, reads its colour capabilities and frees it again before the next one is tried.
 */
#include "front/terminal/terminal_type.h"

#include <langinfo.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstring>

#include "front/terminal/curses_wide.h"

namespace mivo {
namespace {

enum class Entry { Missing, Indexed, Direct };

Entry describe(const std::string& name) {
    int err = 0;
    // With err passed, setupterm returns on a missing entry instead of printing a message and
    // ending the program.
    if (setupterm(name.c_str(), STDOUT_FILENO, &err) != OK) return Entry::Missing;
    int colours = tigetnum("colors");
    int rgb = tigetflag("RGB");
    Entry e = (colours >= 0x1000000 || rgb > 0) ? Entry::Direct : Entry::Indexed;
    del_curterm(cur_term);
    return e;
}

bool wantsDirectColour(const std::string& colorterm) { return colorterm == "truecolor" || colorterm == "24bit"; }

}  // namespace

std::string terminalTypeToOpen(const std::string& term, const std::string& colorterm, bool insideTmux) {
    if (term.empty() || !wantsDirectColour(colorterm)) return term;
    if (describe(term) != Entry::Indexed) return term;
    // "xterm-256color" gives the base "xterm"; a name without '-' is kept whole, since substr
    // takes npos as the rest.
    std::string base = term.substr(0, term.find('-'));
    std::array<std::string, 2> candidates = {base + "-direct", ""};
    if (insideTmux && (base == "screen" || base == "tmux")) candidates[1] = "tmux-direct";
    for (const std::string& c : candidates)
        if (!c.empty() && describe(c) == Entry::Direct) return c;
    return term;
}

bool useUtf8Locale(std::string& error) {
    auto utf8 = [] {
        // nl_langinfo tells of the locale now in force, so setlocale has to run before each check.
        const char* cs = nl_langinfo(CODESET);
        return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
    };
    if (std::setlocale(LC_CTYPE, "") && utf8()) return true;
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) && utf8()) return true;
    error = "no UTF-8 locale is installed (C.UTF-8 is needed to show the Mivo's characters)";
    return false;
}

}  // namespace mivo
