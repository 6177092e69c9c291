// What a key read from the terminal means to the Mivo: a character it types,
// an extended key string, or a key of the machine itself (menu, restart).
#pragma once
#include <string>

#include "front/live/machine_menu.h"

namespace mivo {

struct TerminalKey {
    enum class Kind {
        None,       // nothing the Mivo keyboard has
        Char,       // a key with a character: typed through the keyboard's Caps Lock model
        KeyString,  // a key string as it stands (control characters, extended keys)
        Menu,       // F11: the machine menu
        Restart,    // F12, Ctrl+Alt+Del: the machine restarts
    };
    Kind kind = Kind::None;
    std::string text;
    bool operator==(const TerminalKey&) const = default;
};

// A character the terminal sent (a Unicode code point, after decoding).
TerminalKey keyForCharacter(unsigned long codePoint);

// A key the terminal library decoded from an escape sequence (its KEY_ code).
// `ctrlAltDelCode` is the code bound to the sequence Ctrl+Alt+Del sends.
TerminalKey keyForKeyCode(int keyCode, int ctrlAltDelCode);

// How a KEY_ code moves the selection of a menu list.
MenuMove menuMoveForKeyCode(int keyCode);

// The escape sequence a terminal sends for Ctrl+Alt+Del (CSI 3;7~).
inline constexpr const char* kCtrlAltDelSequence = "\x1b[3;7~";

}  // namespace mivo
