// The machine menu (F11): its entries for the machine as it stands, what each
// one does, and how the arrow keys move through a list.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "front/common/settings.h"
#include "machine/machine.h"

namespace mivo {

enum class MenuChoice {
    Diskettes,  // opens the shelf list
    Eject,
    WriteProtect,  // flips the tab of the diskette in A:
    NewBlank,
    ExportImage,  // the folder diskette in A: as an image beside it on the shelf
    PutBack,      // the built-in diskettes that changed put back as they came (asks first)
    CapsLock,
    Screenshot,
    Mute,         // the speaker: the front-end that plays the tone mutes it
    DriveSpeed,   // real, or fast: the diskette drive's waits take no time
    WindowScale,  // the window's picture: whole-number scale, or filling the window
    VisualBell,   // a flash in place of the tone: auto, on, off
    Restart,
    PowerOff,
};

// The front-end's own settings, which the menu shows and changes and the
// front-end carries out.
struct MenuSettings {
    bool speakerMuted = false;
    std::optional<WindowScale> windowScale = std::nullopt;  // only a front-end that scales its picture has it
    VisualBell visualBell = VisualBell::Auto;
    bool operator==(const MenuSettings&) const = default;
};

struct MenuEntry {
    MenuChoice choice;
    std::string label;
};

// The entries for the machine as it stands: eject and the write-protect tab
// only with a diskette in A:, export only with a shelf folder diskette there,
// the put-back only on a machine whose original diskettes are known; the
// speaker's, the visual bell's and the picture's entries say how they are set.
std::vector<MenuEntry> machineMenuEntries(const Machine& m, const MenuSettings& settings = {});

// The shelf as the diskette list shows it, in the order of `names`: the
// diskette in A:, images and write-protected ones are marked.
std::vector<std::string> shelfLabels(const Machine& m, const std::vector<std::string>& names);

// Carries out a choice that acts at once on the machine (not Diskettes,
// PutBack, the front-end's settings, Restart or PowerOff) and returns the
// message for the status line.
std::string carryOut(Machine& m, MenuChoice choice);

// The message for the status line once the speaker is muted or unmuted.
std::string muteMessage(bool speakerMuted);

// Changes the front-end's setting `choice` names (Mute, WindowScale,
// VisualBell) and returns the message for the status line.
std::string changeSetting(MenuSettings& settings, MenuChoice choice);

// The navigation keys of a list, whatever keyboard they come from.
enum class MenuMove { None, Up, Down, First, Last, PageUp, PageDown };

// The selection after a navigation key (`page` entries for a page up or
// down); MenuMove::None leaves it.
int moveSelection(int selected, int count, MenuMove move, int page);

}  // namespace mivo
