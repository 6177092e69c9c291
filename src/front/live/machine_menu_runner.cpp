#include "front/live/machine_menu_runner.h"

#include <algorithm>
#include <functional>

#include "front/common/shelf_view.h"
#include "machine/diskettes_put_back.h"

namespace mivo {
namespace {

constexpr int kMenuPage = 5;
constexpr int kShelfPage = 10;

MachineInput restart() { return {MachineInput::Kind::Restart, {}}; }

// Serves one list under the menu: the keys move its selection (`page` rows a
// page), Enter runs `choose` on the item selected. True when the whole menu
// closes (F11, a restart, or `choose` says so), false to go back to the menu.
bool runSubMenu(MenuView& view, int page, const MenuKeyReader& readKey, MenuOutcome& out,
                const std::function<bool(int)>& choose) {
    for (;;) {
        MenuKey k = readKey(view);
        switch (k.kind) {
            case MenuKey::Kind::Back: return false;
            case MenuKey::Kind::Close: return true;
            case MenuKey::Kind::Restart: out.input = restart(); return true;
            case MenuKey::Kind::Choose: return choose(view.selected);
            case MenuKey::Kind::Move:
                view.selected = moveSelection(view.selected, static_cast<int>(view.items.size()), k.move, page);
                break;
            case MenuKey::Kind::Other: break;
        }
    }
}

// The shelf list: true when the whole menu closes, false to go back to it.
bool runShelfList(Machine& m, const MenuKeyReader& readKey, MenuOutcome& out) {
    std::vector<std::string> names = shelfDiskettes(m);
    if (names.empty()) {
        out.message = "The shelf has no diskettes";
        return true;
    }
    // The list opens on the diskette in A:.
    std::string inA = m.driveA.hasMedia() ? m.disketteName() : std::string();
    auto it = std::find(names.begin(), names.end(), inA);
    int selected = it == names.end() ? 0 : static_cast<int>(it - names.begin());
    MenuView view{"Diskette for drive A:", shelfLabels(m, names), selected, "Enter: insert   Esc: back"};
    return runSubMenu(view, kShelfPage, readKey, out, [&](int chosen) {
        out.message = applyInput(m, {MachineInput::Kind::Diskette, names[static_cast<std::size_t>(chosen)]});
        return true;
    });
}

// The put-back: says which built-in diskettes changed and asks; true when
// the whole menu closes, false to go back to it.
bool runPutBack(Machine& m, const MenuKeyReader& readKey, MenuOutcome& out) {
    std::vector<std::string> changed = changedOriginalDiskettes(m);
    if (changed.empty()) {
        out.message = "The built-in diskettes are as they came";
        return true;
    }
    std::string names;
    for (const std::string& name : changed) names += (names.empty() ? "" : ", ") + name;
    MenuView view{"Put back the built-in diskettes",
                  {"Put back " + names, "Keep them as they are"},
                  0,
                  "The ones there now stay, renamed"};
    return runSubMenu(view, kMenuPage, readKey, out, [&](int chosen) {
        if (chosen != 0) return false;
        out.message = applyInput(m, {MachineInput::Kind::PutBackDiskettes, {}});
        return true;
    });
}

}  // namespace

MenuOutcome runMachineMenu(Machine& m, const MenuSettings& settings, const MenuKeyReader& readKey) {
    MenuOutcome out;
    out.settings = settings;
    int selected = 0;
    for (;;) {
        // The entries follow the machine: a diskette inserted or ejected adds
        // or takes away the entries for it.
        std::vector<MenuEntry> entries = machineMenuEntries(m, out.settings);
        selected = std::clamp(selected, 0, static_cast<int>(entries.size()) - 1);
        MenuView view{"Machine", {}, selected, "Enter: choose   Esc: close"};
        for (const MenuEntry& e : entries) view.items.push_back(e.label);
        MenuKey k = readKey(view);
        switch (k.kind) {
            case MenuKey::Kind::Back:
            case MenuKey::Kind::Close: return out;
            case MenuKey::Kind::Restart: out.input = restart(); return out;
            case MenuKey::Kind::Move:
                selected = moveSelection(selected, static_cast<int>(entries.size()), k.move, kMenuPage);
                continue;
            case MenuKey::Kind::Other: continue;
            case MenuKey::Kind::Choose: break;
        }
        MenuChoice choice = entries[static_cast<std::size_t>(selected)].choice;
        switch (choice) {
            case MenuChoice::Diskettes:
                if (runShelfList(m, readKey, out)) return out;
                break;
            case MenuChoice::PutBack:
                if (runPutBack(m, readKey, out)) return out;
                break;
            case MenuChoice::Restart: out.input = restart(); return out;
            case MenuChoice::PowerOff: out.input = MachineInput{MachineInput::Kind::PowerOff, {}}; return out;
            case MenuChoice::Mute:
            case MenuChoice::WindowScale:
            case MenuChoice::VisualBell: out.message = changeSetting(out.settings, choice); return out;
            default: out.message = carryOut(m, choice); return out;
        }
    }
}

}  // namespace mivo
