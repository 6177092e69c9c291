// The window's keys become the same Mivo keys the terminal's do.
#include "front/window/window_keys.h"

#include <gtest/gtest.h>

#include "devices/keyboard.h"

namespace mivo {
namespace {

using K = FrontKey::Kind;

// Each row gives one key down and the whole FrontKey it must become, kind and string together. The
// function keys count up from a base for each modifier: plain F1 is 59, so F10 is 59 + 9 = 68;
// Shift starts at 84, Ctrl+F10 is 94 + 9 = 103 and Alt+F2 is 104 + 1 = 105.
TEST(WindowKeys, KeyDownsBecomeMivoKeyStringsOrMachineKeys) {
    struct Row {
        const char* name;
        SDL_Keycode key;
        // SDL's modifier bits, with separate bits for the left and right keys. The rows mix the
        // sides, so a mapping that looked at only one Ctrl or one Alt would fail here.
        Uint16 mod;
        // An empty FrontKey means the key down yields nothing. Plain and shifted letters must do
        // so, because keysForText delivers them and they would otherwise be typed twice.
        FrontKey want;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"PgDn", SDLK_PAGEDOWN, 0, {K::KeyString, extendedKey(81)}},
        {"PgUp", SDLK_PAGEUP, 0, {K::KeyString, extendedKey(73)}},
        {"Home", SDLK_HOME, 0, {K::KeyString, extendedKey(71)}},
        {"End", SDLK_END, 0, {K::KeyString, extendedKey(79)}},
        {"Up", SDLK_UP, 0, {K::KeyString, extendedKey(72)}},
        {"Down", SDLK_DOWN, 0, {K::KeyString, extendedKey(80)}},
        {"Left", SDLK_LEFT, 0, {K::KeyString, extendedKey(75)}},
        {"Right", SDLK_RIGHT, 0, {K::KeyString, extendedKey(77)}},
        {"Ins", SDLK_INSERT, 0, {K::KeyString, extendedKey(82)}},
        {"Del", SDLK_DELETE, 0, {K::KeyString, extendedKey(83)}},
        {"F1", SDLK_F1, 0, {K::KeyString, extendedKey(59)}},
        {"F10", SDLK_F10, 0, {K::KeyString, extendedKey(68)}},
        {"Shift+F1", SDLK_F1, KMOD_LSHIFT, {K::KeyString, extendedKey(84)}},
        {"Ctrl+F10", SDLK_F10, KMOD_RCTRL, {K::KeyString, extendedKey(103)}},
        {"Alt+F2", SDLK_F2, KMOD_LALT, {K::KeyString, extendedKey(105)}},
        {"Enter", SDLK_RETURN, 0, {K::KeyString, "\r"}},
        {"keypad Enter", SDLK_KP_ENTER, 0, {K::KeyString, "\r"}},
        {"Backspace", SDLK_BACKSPACE, 0, {K::KeyString, "\b"}},
        {"Tab", SDLK_TAB, 0, {K::KeyString, "\t"}},
        {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, {K::KeyString, extendedKey(15)}},
        {"Esc", SDLK_ESCAPE, 0, {K::KeyString, "\x1b"}},
        {"Ctrl+C is Ctrl-Break", SDLK_c, KMOD_LCTRL, {K::KeyString, "\x03"}},
        {"Ctrl+Z", SDLK_z, KMOD_RCTRL, {K::KeyString, "\x1a"}},
        {"a letter comes as text", SDLK_a, 0, {}},
        {"a shifted letter too", SDLK_a, KMOD_LSHIFT, {}},
        {"Caps Lock is the Mivo's", SDLK_CAPSLOCK, 0, {K::CapsLock, ""}},
        {"F11 opens the menu", SDLK_F11, 0, {K::Menu, ""}},
        {"F12 restarts", SDLK_F12, 0, {K::Restart, ""}},
        {"Ctrl+Alt+Del restarts", SDLK_DELETE, KMOD_LCTRL | KMOD_LALT, {K::Restart, ""}},
        {"Alt+Enter is full screen", SDLK_RETURN, KMOD_RALT, {K::FullScreen, ""}},
        {"a lone Shift is no key", SDLK_LSHIFT, KMOD_LSHIFT, {}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(keyForKeyDown(r.key, r.mod), r.want);
    }
}

// The text is UTF-8. ASCII characters come out as Char, while others are looked up in code page
// 437 and come out as KeyString: C3 A9 becomes 82, and E2 94 80 becomes C4.
TEST(WindowKeys, TextBecomesCharactersAndTheHostsCapsLockIsUndone) {
    struct Row {
        const char* name;
        std::string text;
        // When set, the case of letters is swapped back and other characters stay: "Ab1" gives a,
        // B, 1.
        bool hostCaps;
        std::vector<FrontKey> want;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"letters", "aZ", false, {{K::Char, "a"}, {K::Char, "Z"}}},
        {"the host's Caps Lock undone", "Ab1", true, {{K::Char, "a"}, {K::Char, "B"}, {K::Char, "1"}}},
        {"code page 437 beyond ASCII", "\xc3\xa9\xe2\x94\x80", false,
         {{K::KeyString, "\x82"}, {K::KeyString, "\xc4"}}},
        {"no such Mivo character", "\xe2\x82\xac", false, {}},
        {"broken UTF-8 is skipped", "\xc3x", false, {{K::Char, "x"}}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The whole list is compared, so order and count matter. A character with no Mivo
        // equivalent must give an empty list, and a broken lead byte must not swallow the x after
        // it.
        EXPECT_EQ(keysForText(r.text, r.hostCaps), r.want);
    }
}

// The arguments are the selection, the number of entries, the move and the page size.
TEST(WindowKeys, MenuListsMoveWithTheNavigationKeys) {
    EXPECT_EQ(moveSelection(0, 5, menuMoveForKey(SDLK_DOWN), 10), 1);
    // Up from the first entry wraps round to the last.
    EXPECT_EQ(moveSelection(0, 5, menuMoveForKey(SDLK_UP), 10), 4);
    EXPECT_EQ(moveSelection(3, 5, menuMoveForKey(SDLK_HOME), 10), 0);
    EXPECT_EQ(moveSelection(1, 5, menuMoveForKey(SDLK_END), 10), 4);
    EXPECT_EQ(moveSelection(1, 30, menuMoveForKey(SDLK_PAGEDOWN), 10), 11);
    // A page move stops at the end of the list instead of wrapping: 3 - 10 gives 0.
    EXPECT_EQ(moveSelection(3, 30, menuMoveForKey(SDLK_PAGEUP), 10), 0);
    // A key that is no navigation key leaves the selection where it was.
    EXPECT_EQ(moveSelection(2, 5, menuMoveForKey(SDLK_x), 10), 2);
}

}  // namespace
}  // namespace mivo
