/*
 * Maps a typed command word to the function that runs it, through one constant table in which
 * aliases such as DEL and ERASE share a function. The whole word is tried first; only then is it
 * split where a path seems to begin. The tail changes only when such a split succeeds.
 */
#include "dos/shell/internal_commands.h"

#include "dos/disks/dos_path.h"

namespace mivo {
namespace {

// clang-format off
constexpr InternalCommand kCommands[] = {
    {"BREAK", cmdBreak}, {"CD", cmdChdir},   {"CHDIR", cmdChdir}, {"CLS", cmdCls},     {"COPY", cmdCopy},
    {"DEL", cmdDel},     {"DIR", cmdDir},    {"ECHO", cmdEcho},   {"ERASE", cmdDel},   {"EXIT", cmdExit},
    {"FOR", cmdFor},
    {"GOTO", cmdGoto},   {"IF", cmdIf},      {"MD", cmdMkdir},    {"MKDIR", cmdMkdir}, {"PATH", cmdPath},
    {"PAUSE", cmdPause}, {"PROMPT", cmdPrompt}, {"RD", cmdRmdir}, {"REM", cmdRem},     {"REN", cmdRename},
    {"RENAME", cmdRename}, {"RMDIR", cmdRmdir}, {"SET", cmdSet}, {"SHIFT", cmdShift}, {"TYPE", cmdType}, {"VER", cmdVer},
    {"VOL", cmdVol},
};
// clang-format on

const InternalCommand* lookUp(std::string_view upper) {
    for (const auto& c : kCommands)
        if (c.name == upper) return &c;
    return nullptr;
}

}  // namespace

const InternalCommand* findInternalCommand(std::string_view word, std::string& tail) {
    std::string upper = upperCase(word);
    if (const InternalCommand* c = lookUp(upper)) return c;
    // "CD\", "CD..", "DIR\OPTSET": the word runs into a path.
    auto cut = upper.find_first_of("\\.");
    // A word that begins with '\' or '.' has no command in front of it.
    if (cut == std::string::npos || cut == 0) return nullptr;
    const InternalCommand* c = lookUp(upper.substr(0, cut));
    if (!c) return nullptr;
    std::string_view n = c->name;
    // Only these commands may run into a path; "ECHO.TXT" is not taken for ECHO.
    if (n != "CD" && n != "CHDIR" && n != "MD" && n != "MKDIR" && n != "RD" && n != "RMDIR" && n != "DIR" &&
        n != "TYPE" && n != "DEL" && n != "ERASE")
        return nullptr;
    // The cut was found in the upper-case copy but is applied to the word as typed. "DIR\OPTSET"
    // with tail " /W" gives " \OPTSET /W".
    tail = " " + std::string(word.substr(cut)) + tail;
    return c;
}

}  // namespace mivo
