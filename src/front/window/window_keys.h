// What a key pressed in the window means to the Mivo: the same vocabulary the
// terminal's keys map to (a character, a key string, the machine's own keys),
// plus the window's full-screen switch.
#pragma once
#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

#include "front/common/front_key.h"
#include "front/live/machine_menu.h"

namespace mivo {

// A key pressed (an SDL key-down), with the modifiers held. Keys that type a
// character without Ctrl or Alt give None: their text event carries them.
FrontKey keyForKeyDown(SDL_Keycode key, Uint16 modifiers);

// The text a key typed (an SDL text event, UTF-8). `hostCapsLock`: the
// host's Caps Lock is on and has changed the letters' case; the Mivo keeps its
// own Caps Lock, so that change is undone first.
std::vector<FrontKey> keysForText(std::string_view utf8, bool hostCapsLock);

// How a key moves the selection of a menu list.
MenuMove menuMoveForKey(SDL_Keycode key);

}  // namespace mivo
