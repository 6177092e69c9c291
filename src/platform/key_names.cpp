/*
 * Translates between key strings and their names in key scripts. namedKeyString and keyToken
 * search the same table from opposite sides, and both handle F9 and F10 beside it, so a named key
 * survives the way there and back.
 */
#include "platform/key_names.h"

#include <array>
#include <utility>

#include "platform/keyboard.h"

namespace mivo {
namespace {

struct Named {
    std::string_view name;
    std::string keyString;
};

// Built once, at the first call, because extendedKey makes its strings at run time.
const std::array<Named, 26>& namedKeys() {
    static const std::array<Named, 26> keys = {{
        {"Space", " "},
        {"Esc", "\x1b"},
        {"Enter", "\r"},
        {"Tab", "\t"},
        {"Backspace", "\b"},
        {"Ctrl-Break", "\x03"},
        {"lt", "<"},
        {"lb", "{"},
        {"PgDn", extendedKey(scan::PgDn)},
        {"PgUp", extendedKey(scan::PgUp)},
        {"Home", extendedKey(scan::Home)},
        {"End", extendedKey(scan::End)},
        {"Up", extendedKey(scan::Up)},
        {"Down", extendedKey(scan::Down)},
        {"Left", extendedKey(scan::Left)},
        {"Right", extendedKey(scan::Right)},
        {"Ins", extendedKey(scan::Ins)},
        {"Del", extendedKey(scan::Del)},
        {"F1", extendedKey(59)},
        {"F2", extendedKey(60)},
        {"F3", extendedKey(61)},
        {"F4", extendedKey(62)},
        {"F5", extendedKey(63)},
        {"F6", extendedKey(64)},
        {"F7", extendedKey(65)},
        {"F8", extendedKey(66)},
    }};
    return keys;
}

}  // namespace

int keyCode(std::string_view keyString) {
    if (keyString.empty()) return 0;
    // The cast keeps codes above 127 positive. An extended key gives its scan code, so F1 gives
    // 59, the same as a semicolon.
    return static_cast<unsigned char>(keyString.back());
}

std::optional<std::string> namedKeyString(std::string_view name) {
    for (const auto& k : namedKeys())
        if (k.name == name) return k.keyString;
    if (name == "F9") return extendedKey(67);
    if (name == "F10") return extendedKey(68);
    return std::nullopt;
}

std::string keyToken(std::string_view keyString) {
    for (const auto& k : namedKeys())
        if (k.keyString == keyString) return "<" + std::string(k.name) + ">";
    if (keyString == extendedKey(67)) return "<F9>";
    if (keyString == extendedKey(68)) return "<F10>";
    if (keyString.size() == 1) {
        auto c = static_cast<unsigned char>(keyString[0]);
        // The table was searched first, so "<" and "{" have already become <lt> and <lb>. Code 1
        // becomes <#1>.
        if (c > 32 && c < 127) return std::string(1, static_cast<char>(c));
        return "<#" + std::to_string(c) + ">";
    }
    // An unnamed extended key shows its scan code: 94 gives <#0,94>.
    if (keyString.size() == 2 && keyString[0] == '\0')
        return "<#0," + std::to_string(static_cast<unsigned char>(keyString[1])) + ">";
    return "<#?>";
}

}  // namespace mivo
