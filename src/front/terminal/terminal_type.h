// Which terminal description to open, and the locale the terminal needs.
#pragma once
#include <string>

namespace mivo {

// $TERM, or its direct-colour variant ("xterm-direct" for "xterm-256color")
// when COLORTERM says the terminal takes 24-bit colour and $TERM's own entry
// does not describe it. Falls back to $TERM when no such entry is installed.
std::string terminalTypeToOpen(const std::string& term, const std::string& colorterm, bool insideTmux);

// Makes sure characters are UTF-8: keeps the user's locale when it is UTF-8,
// else switches the character type to C.UTF-8. Returns false with a message
// when no UTF-8 locale is installed.
bool useUtf8Locale(std::string& error);

}  // namespace mivo
