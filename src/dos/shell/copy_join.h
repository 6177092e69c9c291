// COPY's joining of files with '+' (cmd_copy_join.cpp).
#pragma once
#include <string_view>

#include "dos/session/dos_session.h"

namespace mivo {

// Runs "COPY A+B [C]" with its tail: the sources joined into the target (the
// first source when none is named).
void copyJoined(DosSession& s, std::string_view tail);

}  // namespace mivo
