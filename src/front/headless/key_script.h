// The key script of headless runs: whitespace separates bursts; a burst is
// released into the keyboard when the program next waits and finds no key.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

struct ScriptKey {
    enum class Kind { Char, KeyString, CapsLock, CtrlAltDel, PowerOff, Diskette };
    Kind kind;
    std::string text;  // the character, the key string, or the diskette name
};
using Burst = std::vector<ScriptKey>;

// Parses a script; returns false with a message naming the place on error.
bool parseKeyScript(std::string_view script, std::vector<Burst>& bursts, std::string& error);

}  // namespace mivo
