// The screen dump: a UTF-8 text picture of the cell screen, 26 lines.
//
//   mivo-screen 40x25 border=1 cursor=24,1 shown
//   01|<glyphs>|<foreground digits>|<background digits>
#pragma once
#include <string>

#include "devices/screen.h"

namespace mivo {

std::string screenDump(const Screen& screen);

// Parses a dump back into a screen; returns false on a malformed dump.
bool parseScreenDump(const std::string& dump, Screen& screen);

}  // namespace mivo
