// What a key the user pressed means to the Mivo, in every front-end that
// reads keys of its own (a terminal, a window): a character it types, a key
// string, or a key of the machine itself.
#pragma once
#include <optional>
#include <string>

#include "machine/machine_input.h"

namespace mivo {

struct FrontKey {
    enum class Kind {
        None,        // nothing the Mivo keyboard has (or a key that comes as text)
        Char,        // a key with a character: typed through the keyboard's Caps Lock model
        KeyString,   // a key string as it stands (control characters, extended keys)
        CapsLock,    // the Mivo's Caps Lock
        Menu,        // F11: the machine menu
        Restart,     // F12, Ctrl+Alt+Del: the machine restarts
        FullScreen,  // Alt+Enter, where the front-end has a full screen
    };
    Kind kind = Kind::None;
    std::string text;
    bool operator==(const FrontKey&) const = default;
};

// The input a key types into the Mivo (a character, a key string, Caps
// Lock); nothing for the machine's own keys, which each front-end serves.
std::optional<MachineInput> typedInput(const FrontKey& key);

}  // namespace mivo
