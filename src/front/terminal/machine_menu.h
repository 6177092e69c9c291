// The machine menu (F11): its entries for the machine as it stands, what each
// one does, and how the arrow keys move through a list.
#pragma once
#include <string>
#include <vector>

#include "platform/machine.h"

namespace mivo {

enum class MenuChoice {
    Diskettes,     // opens the shelf list
    Eject,
    WriteProtect,  // flips the tab of the diskette in A:
    NewBlank,
    CapsLock,
    Screenshot,
    Restart,
    PowerOff,
};

struct MenuEntry {
    MenuChoice choice;
    std::string label;
};

// The entries for the machine as it stands: eject and the write-protect tab
// only with a diskette in A:.
std::vector<MenuEntry> machineMenuEntries(const Machine& m);

// The shelf as the diskette list shows it, in the order of `names`: the
// diskette in A: and write-protected ones are marked.
std::vector<std::string> shelfLabels(const Machine& m, const std::vector<std::string>& names);

// Carries out a choice that acts at once (not Diskettes, Restart or
// PowerOff) and returns the message for the status line.
std::string carryOut(Machine& m, MenuChoice choice);

// The selection after a navigation key (a KEY_ code of the terminal library:
// up, down, home, end, page up, page down); other keys leave it.
int moveSelection(int selected, int count, int keyCode, int page);

}  // namespace mivo
