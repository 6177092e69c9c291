// The terminal front-end (ncursesw): the Mivo screen in a real terminal.
#pragma once
#include <functional>
#include <string>

#include "devices/host.h"

namespace mivo {

class Machine;

// Runs `body` with the terminal as the machine's front-end and restores the
// terminal on every way out (a signal or a crash too). Returns body's result,
// or 2 with `error` set when the terminal cannot be used.
int runWithTerminal(const std::function<int(Host&)>& body, std::string& error);

// In the terminal (`host` is its front-end): keeps the machine's last screen,
// with a note on the status line, until a key is pressed. Elsewhere nothing.
void keepScreenUntilKey(Host& host, Machine& m);

}  // namespace mivo
