// Key strings and their names as key-script tokens ("a", "<PgDn>", "<Esc>").
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

// The code the screens compare: the last character's code of a key string.
int keyCode(std::string_view keyString);

// The script token for a key string, e.g. "<Space>", "<F1>", "q".
std::string keyToken(std::string_view keyString);

// The key string of a named key ("PgDn", "Esc", "F1"...), the name in any
// case; nullopt when the name is not one of the plain named keys.
std::optional<std::string> namedKeyString(std::string_view name);

// Whether `name` is `canonical` in any case ("capslock" is "CapsLock").
bool sameKeyName(std::string_view name, std::string_view canonical);

// Every name a script may give between < and >, as written in the README.
const std::vector<std::string_view>& scriptKeyNames();

// The names closest to a name that is none of them (fewest letters to
// change, case aside), best first; at most `most`.
std::vector<std::string_view> nearestKeyNames(std::string_view name, std::size_t most = 3);

}  // namespace mivo
