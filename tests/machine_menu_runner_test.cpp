// The machine menu as it runs, whatever front-end reads its keys: what each
// key does in the menu and in the shelf list, and what is left to the
// front-end when it closes.
#include "front/live/machine_menu_runner.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dos/builtin_diskettes/builtin_diskettes.h"
#include "front/common/shelf_view.h"
#include "front/headless/headless_host.h"
#include "harness.h"
#include "machine/diskettes_put_back.h"

namespace mivo {
namespace {

using K = MenuKey::Kind;

MenuKey key(K kind, MenuMove move = MenuMove::None) { return {kind, move}; }
MenuKey move(MenuMove m) { return {K::Move, m}; }

struct MenuRun {
    test::TempDir dir;
    HeadlessHost host{{}, nullptr};
    Machine machine{host, MachineFolder(dir / "m")};
    std::vector<std::string> shown;  // each view drawn: "title|selected item"

    MenuRun() {
        std::string error;
        EXPECT_TRUE(machine.folder.prepare(builtinDiskettes(), kOptionsDisketteName, true, error)) << error;
        machine.mountRecordedDiskette();
    }

    // Runs the menu on `keys`; a menu that asks for more keys than there are is a fault.
    MenuOutcome run(bool muted, const std::vector<MenuKey>& keys) {
        std::size_t next = 0;
        return runMachineMenu(machine, MenuSettings{.speakerMuted = muted}, [&](const MenuView& view) {
            shown.push_back(view.title + "|" + view.items.at(static_cast<std::size_t>(view.selected)));
            if (next == keys.size()) {
                ADD_FAILURE() << "the menu asked for a key after the last one";
                return key(K::Close);
            }
            return keys[next++];
        });
    }
};

TEST(MachineMenuRunner, KeysMoveChooseAndCloseTheMenuAndTheShelfList) {
    const std::string options = kOptionsDisketteName;
    const std::string menu = "Machine|Diskette for drive A:...";
    const std::string shelfOnA = "Diskette for drive A:|* " + options + " [WP]";  // options ships write-protected
    struct Case {
        const char* what;
        bool muted;
        std::vector<MenuKey> keys;
        std::vector<std::string> shown;
        std::optional<MachineInput::Kind> input;
        bool mutedAfter;
        std::optional<std::string> message;  // "{first}": the first diskette on the shelf
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"Esc closes", false, {key(K::Back)}, {menu}, {}, false, {}},
        {"F11 closes", false, {key(K::Close)}, {menu}, {}, false, {}},
        {"F12 restarts", false, {key(K::Restart)}, {menu}, MachineInput::Kind::Restart, false, {}},
        {"other keys leave the menu as it is",
         false,
         {key(K::Other), move(MenuMove::None), key(K::Back)},
         {menu, menu, menu},
         {},
         false,
         {}},
        {"the last entry powers off",
         false,
         {move(MenuMove::Last), key(K::Choose)},
         {menu, "Machine|Power off"},
         MachineInput::Kind::PowerOff,
         false,
         {}},
        {"up from the top wraps to the bottom; the entry above restarts",
         false,
         {move(MenuMove::Up), move(MenuMove::Up), key(K::Choose)},
         {menu, "Machine|Power off", "Machine|Restart (F12)"},
         MachineInput::Kind::Restart,
         false,
         {}},
        {"the speaker entry mutes",
         false,
         {move(MenuMove::Last), move(MenuMove::Up), move(MenuMove::Up), key(K::Choose)},
         {menu, "Machine|Power off", "Machine|Restart (F12)", "Machine|Speaker: on"},
         {},
         true,
         "Speaker muted"},
        {"and unmutes",
         true,
         {move(MenuMove::Last), move(MenuMove::Up), move(MenuMove::Up), key(K::Choose)},
         {menu, "Machine|Power off", "Machine|Restart (F12)", "Machine|Speaker: muted"},
         {},
         false,
         "Speaker on"},
        {"the drive speed entry makes the drive fast",
         false,
         {move(MenuMove::Last), move(MenuMove::Up), move(MenuMove::Up), move(MenuMove::Up), key(K::Choose)},
         {menu, "Machine|Power off", "Machine|Restart (F12)", "Machine|Speaker: on", "Machine|Drive speed: real"},
         {},
         false,
         "Drive speed: fast (no drive waits)"},
        {"a page down moves five entries; Caps Lock acts at once",
         false,
         {move(MenuMove::PageDown), key(K::Choose)},
         {menu, "Machine|Caps Lock: off"},
         {},
         false,
         "Caps Lock on"},
        {"Esc in the shelf list goes back to the menu where it was",
         false,
         {key(K::Choose), key(K::Back), key(K::Back)},
         {menu, shelfOnA, menu},
         {},
         false,
         {}},
        {"F11 in the shelf list closes the whole menu",
         false,
         {key(K::Choose), key(K::Close)},
         {menu, shelfOnA},
         {},
         false,
         {}},
        {"F12 in the shelf list restarts",
         false,
         {key(K::Choose), key(K::Restart)},
         {menu, shelfOnA},
         MachineInput::Kind::Restart,
         false,
         {}},
        {"Enter in the shelf list inserts the diskette chosen",
         false,
         {key(K::Choose), move(MenuMove::First), key(K::Choose)},
         {menu, shelfOnA, "Diskette for drive A:|  {first}"},
         {},
         false,
         "Diskette {first} in drive A:"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuRun r;
        const std::string first = shelfDiskettes(r.machine).at(0);
        ASSERT_NE(first, options);  // the list opens elsewhere than on the first
        auto withFirst = [&](std::string s) {
            if (auto at = s.find("{first}"); at != std::string::npos) s.replace(at, 7, first);
            return s;
        };
        MenuOutcome out = r.run(c.muted, c.keys);
        std::vector<std::string> shown;
        for (const std::string& s : c.shown) shown.push_back(withFirst(s));
        EXPECT_EQ(r.shown, shown);
        EXPECT_EQ(out.input ? std::optional(out.input->kind) : std::nullopt, c.input);
        EXPECT_EQ(out.settings.speakerMuted, c.mutedAfter);
        EXPECT_EQ(out.message, c.message ? std::optional(withFirst(*c.message)) : std::nullopt);
    }
}

TEST(MachineMenuRunner, ChoicesActOnTheMachineAndTheMenuFollowsIt) {
    MenuRun r;
    // Eject: the diskette leaves drive A:, and the menu opened again has no
    // entries for it.
    MenuOutcome out = r.run(false, {move(MenuMove::Down), key(K::Choose)});
    EXPECT_EQ(out.message, "Drive A: is empty");
    EXPECT_FALSE(r.machine.driveA.hasMedia());
    r.shown.clear();
    r.run(false, {move(MenuMove::Down), key(K::Back)});
    EXPECT_EQ(r.shown, (std::vector<std::string>{"Machine|Diskette for drive A:...", "Machine|New blank diskette"}));

    // From an empty drive, the shelf list opens on its first diskette.
    r.shown.clear();
    out = r.run(false, {key(K::Choose), key(K::Choose)});
    const std::string first = shelfDiskettes(r.machine).at(0);
    EXPECT_EQ(r.shown.at(1), "Diskette for drive A:|  " + first);
    EXPECT_EQ(out.message, "Diskette " + first + " in drive A:");
    EXPECT_EQ(r.machine.folder.disketteInA(), first);
}

TEST(MachineMenuRunner, PutBackListsTheChangedBuiltInDiskettesAndAsksFirst) {
    MenuRun r;
    r.machine.originalDiskettes = &originalDiskettes;
    // Entries: Diskette for drive A:..., Eject, Write-protect tab, New blank
    // diskette, Export options as options.img, Put back the built-in diskettes.
    const std::vector<MenuKey> toPutBack(5, move(MenuMove::Down));
    auto withKeys = [&](std::vector<MenuKey> more) {
        std::vector<MenuKey> keys = toPutBack;
        keys.push_back(key(K::Choose));
        keys.insert(keys.end(), more.begin(), more.end());
        return keys;
    };
    const std::string entry = "Machine|Put back the built-in diskettes";

    // All as they came: it says so and closes.
    MenuOutcome out = r.run(false, withKeys({}));
    EXPECT_EQ(r.shown.back(), entry);
    EXPECT_EQ(out.message, "The built-in diskettes are as they came");

    const std::filesystem::path shelf = r.machine.folder.shelf();
    test::writeBytes(shelf / "app" / "LEDGER.DAT", "patched\r\n");
    std::filesystem::permissions(shelf / "dos", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    test::writeBytes(shelf / "dos" / "MORE.COM", "changed");
    // The question names them; "Keep them as they are" and Esc go back to the menu untouched.
    const std::string ask = "Put back the built-in diskettes|Put back dos, app";
    for (const auto& keys :
         {withKeys({move(MenuMove::Down), key(K::Choose), key(K::Back)}), withKeys({key(K::Back), key(K::Back)})}) {
        r.shown.clear();
        out = r.run(false, keys);
        EXPECT_EQ(r.shown.at(6), ask);
        EXPECT_EQ(r.shown.back(), entry);  // the menu again, where it was
        EXPECT_FALSE(out.message);
        EXPECT_EQ(test::readBytes(shelf / "app" / "LEDGER.DAT"), "patched\r\n");
    }
    // Enter on the first puts them back; the old ones stay, renamed.
    r.shown.clear();
    out = r.run(false, withKeys({key(K::Choose)}));
    EXPECT_EQ(r.shown.back(), ask);
    EXPECT_EQ(out.message, "Put back dos, app; the old ones are now dos-old1, app-old1");
    EXPECT_EQ(test::readBytes(shelf / "app-old1" / "LEDGER.DAT"), "patched\r\n");
    EXPECT_EQ(test::readBytes(shelf / "dos-old1" / "MORE.COM"), "changed");
    EXPECT_TRUE(changedOriginalDiskettes(r.machine).empty());
}

TEST(MachineMenuRunner, AnEmptyShelfSaysSoAndClosesTheMenu) {
    MenuRun r;
    r.run(false, {move(MenuMove::Down), key(K::Choose)});  // eject, so nothing on the shelf is in use
    for (const auto& entry : std::filesystem::directory_iterator(r.machine.folder.shelf()))
        std::filesystem::remove_all(entry.path());
    ASSERT_TRUE(shelfDiskettes(r.machine).empty());
    r.shown.clear();
    MenuOutcome out = r.run(false, {key(K::Choose)});
    EXPECT_EQ(r.shown, std::vector<std::string>{"Machine|Diskette for drive A:..."});
    EXPECT_EQ(out.message, "The shelf has no diskettes");
    EXPECT_FALSE(out.input);
}

TEST(MachineMenuRunner, TheFrontEndsSettingsAreShownChangedAndLeftToIt) {
    // From Power off upwards: Restart, Speaker, Drive speed, then the visual
    // bell and, where the front-end scales its picture, the picture.
    const std::vector<MenuKey> toBell = {move(MenuMove::Last), move(MenuMove::Up), move(MenuMove::Up),
                                         move(MenuMove::Up),   move(MenuMove::Up), key(K::Choose)};
    std::vector<MenuKey> toPicture = toBell;
    toPicture.insert(toPicture.end() - 1, move(MenuMove::Up));
    struct Row {
        const char* what;
        MenuSettings before;
        std::vector<MenuKey> keys;
        std::string chosen;  // the entry as the menu showed it
        MenuSettings after;
        std::string message;
    };
    const MenuSettings window{.windowScale = WindowScale::Whole};
    // clang-format off
    const std::vector<Row> rows = {
        {"the bell goes from auto to on",
         {},
         toBell,
         "Visual bell: auto",
         {.visualBell = VisualBell::On},
         "Visual bell: on (a flash in place of the tone)"},
        {"from on to off",
         {.visualBell = VisualBell::On},
         toBell,
         "Visual bell: on",
         {.visualBell = VisualBell::Off},
         "Visual bell: off"},
        {"from off to auto",
         {.visualBell = VisualBell::Off},
         toBell,
         "Visual bell: off",
         {},
         "Visual bell: auto (a flash where there is no sound device)"},
        {"the window's picture fills it",
         window,
         toPicture,
         "Picture: whole-number scale",
         {.windowScale = WindowScale::Fill},
         "Picture: fill the window (its shape kept)"},
        {"and back to the whole-number scale",
         {.windowScale = WindowScale::Fill},
         toPicture,
         "Picture: fill the window",
         window,
         "Picture: whole-number scale, centred"},
        // A front-end with no picture to scale has no such entry: one more Up
        // is the screenshot.
        {"no picture entry without a picture to scale", {}, toPicture, "Save screenshot", {}, ""},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MenuRun run;
        std::size_t next = 0;
        MenuOutcome out = runMachineMenu(run.machine, r.before, [&](const MenuView& view) {
            run.shown.push_back(view.items.at(static_cast<std::size_t>(view.selected)));
            return next < r.keys.size() ? r.keys[next++] : key(K::Close);
        });
        EXPECT_EQ(run.shown.back(), r.chosen);
        EXPECT_EQ(out.settings, r.after);
        if (r.message.empty()) {
            EXPECT_NE(out.message.value_or(""), "");  // a screenshot was taken instead
        } else {
            EXPECT_EQ(out.message, r.message);
        }
    }
}

}  // namespace
}  // namespace mivo
