// Key strings and their names as key-script tokens ("a", "<PgDn>", "<Esc>").
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace mivo {

// The code the screens compare: the last character's code of a key string.
int keyCode(std::string_view keyString);

// The script token for a key string, e.g. "<Space>", "<F1>", "q".
std::string keyToken(std::string_view keyString);

// The key string of a named key ("PgDn", "Esc", "F1"...); nullopt when the
// name is not one of the plain named keys.
std::optional<std::string> namedKeyString(std::string_view name);

}  // namespace mivo
