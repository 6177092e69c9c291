// The machine menu (F11) as it runs: the menu, then the shelf list, moved
// through and chosen from with keys, until it closes. A front-end supplies
// how the menu is drawn and what its keys mean; what the menu does is here.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "front/common/menu_view.h"
#include "front/live/machine_menu.h"
#include "machine/machine_input.h"

namespace mivo {

// What a key means while the menu is open, whatever keyboard it comes from.
struct MenuKey {
    enum class Kind {
        Other,    // nothing the menu knows: it stays as it is
        Back,     // Esc: the menu closes; from the shelf list, back to the menu
        Close,    // F11 (or the front-end is gone): the menu closes from anywhere
        Restart,  // F12, Ctrl+Alt+Del
        Choose,   // Enter
        Move,     // a navigation key: `move`
    };
    Kind kind = Kind::Other;
    MenuMove move = MenuMove::None;
};

// What the front-end does once the menu has closed.
struct MenuOutcome {
    std::optional<MachineInput> input;   // a restart or power-off, applied where the run can unwind
    MenuSettings settings;               // the front-end's settings now
    std::optional<std::string> message;  // for the status line (an empty one clears it)
};

// Draws `view` over the screen and blocks until a key comes.
using MenuKeyReader = std::function<MenuKey(const MenuView& view)>;

// Runs the menu until it closes. Choices that act on the machine act at once
// (a diskette inserted, a screenshot saved...); the front-end's settings
// (`settings` as they stand), a restart and the power-off are the
// front-end's to carry out, from the outcome.
MenuOutcome runMachineMenu(Machine& m, const MenuSettings& settings, const MenuKeyReader& readKey);

}  // namespace mivo
