// The commands built into the command interpreter, and the table that names
// them. Each group of commands lives in a file of its own (cmd_*.cpp).
#pragma once
#include <string>
#include <string_view>

#include "dos/session/dos_session.h"

namespace mivo {

// Runs the command with its tail (what follows the command word).
using InternalFn = void (*)(DosSession& s, std::string_view tail);

struct InternalCommand {
    std::string_view name;
    InternalFn run;
};

// The internal command a command word names, or nullptr. A word such as
// "CD\" or "CD.." names CD; the rest of it is put in front of `tail`.
const InternalCommand* findInternalCommand(std::string_view word, std::string& tail);

// cmd_basic.cpp
void cmdCls(DosSession& s, std::string_view tail);
void cmdEcho(DosSession& s, std::string_view tail);
void cmdBreak(DosSession& s, std::string_view tail);
void cmdVer(DosSession& s, std::string_view tail);
void cmdRem(DosSession& s, std::string_view tail);
void cmdPause(DosSession& s, std::string_view tail);
void cmdPath(DosSession& s, std::string_view tail);
void cmdPrompt(DosSession& s, std::string_view tail);
void cmdSet(DosSession& s, std::string_view tail);
void cmdVol(DosSession& s, std::string_view tail);
// " Volume in drive A is LABEL" (or "has no label"), as VOL and DIR begin;
// a drive that is not ready asks Abort, Retry, Ignore first.
std::string volumeLine(DosSession& s, Drive& d, char letter);
void cmdExit(DosSession& s, std::string_view tail);
// cmd_batch.cpp
void cmdGoto(DosSession& s, std::string_view tail);
void cmdIf(DosSession& s, std::string_view tail);
void cmdShift(DosSession& s, std::string_view tail);
// cmd_for.cpp
void cmdFor(DosSession& s, std::string_view tail);
// cmd_copy.cpp
void cmdCopy(DosSession& s, std::string_view tail);
// cmd_files.cpp
void cmdDel(DosSession& s, std::string_view tail);
void cmdType(DosSession& s, std::string_view tail);
void cmdRename(DosSession& s, std::string_view tail);
// cmd_dir.cpp
void cmdDir(DosSession& s, std::string_view tail);
// cmd_directories.cpp
void cmdChdir(DosSession& s, std::string_view tail);
void cmdMkdir(DosSession& s, std::string_view tail);
void cmdRmdir(DosSession& s, std::string_view tail);

}  // namespace mivo
