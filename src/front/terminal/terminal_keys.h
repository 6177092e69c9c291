// What a key read from the terminal means to the Mivo: a character it types,
// an extended key string, or a key of the machine itself (menu, restart).
#pragma once
#include <string>

#include "front/common/front_key.h"
#include "front/live/machine_menu.h"

namespace mivo {

// A character the terminal sent (a Unicode code point, after decoding).
FrontKey keyForCharacter(unsigned long codePoint);

// A key the terminal library decoded from an escape sequence (its KEY_ code).
// `ctrlAltDelCode` is the code bound to the sequence Ctrl+Alt+Del sends.
FrontKey keyForKeyCode(int keyCode, int ctrlAltDelCode);

// How a KEY_ code moves the selection of a menu list.
MenuMove menuMoveForKeyCode(int keyCode);

// The escape sequence a terminal sends for Ctrl+Alt+Del (CSI 3;7~).
inline constexpr const char* kCtrlAltDelSequence = "\x1b[3;7~";

}  // namespace mivo
