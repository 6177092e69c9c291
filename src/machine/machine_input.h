// What comes to the machine from outside the program: keys typed, Caps Lock,
// the restart keys and the power switch, diskettes in drive A: and their
// write-protect tab, new blank diskettes for the shelf, images of its
// folder diskettes and the original diskettes put back. Every front-end
// maps its own input (terminal keys, the machine menu, a key script) onto
// these and hands them to applyInput, the one place they act.
#pragma once
#include <string>

namespace mivo {

class Machine;

struct MachineInput {
    enum class Kind {
        Char,              // a key with a character, through the keyboard's Caps Lock model
        KeyString,         // a key string as it stands (control characters, extended keys)
        CapsLock,          // toggles Caps Lock; no key string
        Restart,           // Ctrl+Alt+Del: the machine restarts wherever the program is
        PowerOff,          // the machine is switched off
        Diskette,          // puts diskette `text` (shelf name or folder path) in A:; empty ejects
        FlipWriteProtect,  // closes or opens the tab of the diskette in A:
        NewBlankDiskette,  // a new empty diskette image on the shelf, blankN.img (the first free N)
        ExportImage,       // the shelf's folder diskette `text` (empty: the one in A:) as an image
                           // beside it, diskettes/NAME.img
        PutBackDiskettes,  // the original diskettes that differ from how they came are put back,
                           // the ones there now kept on the shelf under new names
    };
    Kind kind;
    std::string text;  // the character, the key string, or the diskette
    bool operator==(const MachineInput&) const = default;
};

// Applies an input to the machine and returns the one-line message that says
// what happened (an error says what failed). Restart and power-off throw
// MachineEvent, which unwinds the program wherever it is. Diskette changes
// are traced (@diskette, @write-protect, @diskette-new, @diskette-export,
// @diskette-put-back).
std::string applyInput(Machine& m, const MachineInput& input);

}  // namespace mivo
