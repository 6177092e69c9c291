// What every front-end shows of the machine's state beside the Mivo's
// screen (a status line, a status bar, the page's lights and words): filled
// once from the machine, as MenuView is for the menu.
#pragma once
#include <optional>
#include <string>

#include "devices/next_step.h"
#include "machine/machine.h"

namespace mivo {

struct StatusView {
    std::string diskette;  // the name in drive A: (a shelf name or a folder path); empty: none
    bool writeProtected = false;
    bool capsLock = false;
    bool driveLight = false;                          // the diskette drive is working
    bool driveWriting = false;                        // while it works: it writes
    std::string notice;                               // the front-end's message; empty: none
    std::optional<NextStep> nextStep = std::nullopt;  // what the program waits for off its screen
    bool operator==(const StatusView&) const = default;
};

// The view of `m` now, with the front-end's `notice`.
StatusView statusViewOf(const Machine& m, const std::string& notice);

// What a status line says in place of drive A:: the notice, else the next
// step as the terminal and the window word it (F11, F12), else nothing.
std::string statusMessage(const StatusView& view);

}  // namespace mivo
