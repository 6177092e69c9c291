// What a key pressed in the window means to the Mivo: the same vocabulary the
// terminal's keys map to (a character, a key string, the machine's own keys),
// plus the window's full-screen switch.
#pragma once
#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

#include "front/live/machine_menu.h"

namespace mivo {

struct WindowKey {
    enum class Kind {
        None,        // nothing the Mivo keyboard has (or a key that comes as text)
        Char,        // a key with a character: typed through the keyboard's Caps Lock model
        KeyString,   // a key string as it stands (control characters, extended keys)
        CapsLock,    // the Mivo's Caps Lock
        Menu,        // F11: the machine menu
        Restart,     // F12, Ctrl+Alt+Del
        FullScreen,  // Alt+Enter
    };
    Kind kind = Kind::None;
    std::string text;
    bool operator==(const WindowKey&) const = default;
};

// A key pressed (an SDL key-down), with the modifiers held. Keys that type a
// character without Ctrl or Alt give None: their text event carries them.
WindowKey keyForKeyDown(SDL_Keycode key, Uint16 modifiers);

// The text a key typed (an SDL text event, UTF-8). `hostCapsLock`: the
// host's Caps Lock is on and has changed the letters' case; the Mivo keeps its
// own Caps Lock, so that change is undone first.
std::vector<WindowKey> keysForText(std::string_view utf8, bool hostCapsLock);

// How a key moves the selection of a menu list.
MenuMove menuMoveForKey(SDL_Keycode key);

}  // namespace mivo
