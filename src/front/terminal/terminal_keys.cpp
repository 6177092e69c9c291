/*
 * Turns what the terminal sent into the key the Mivo should see. Decoded characters go through
 * keyForCharacter and KEY_ codes through keyForKeyCode; the open machine menu uses
 * menuMoveForKeyCode instead, for the codes it has no other meaning for. The functions keep no
 * state between calls.
 */
#include "front/terminal/terminal_keys.h"

#include "devices/cp437.h"
#include "devices/keyboard.h"
#include "front/terminal/curses_wide.h"

namespace mivo {
namespace {

FrontKey chars(std::string s) { return {FrontKey::Kind::Char, std::move(s)}; }
FrontKey keyString(std::string s) { return {FrontKey::Kind::KeyString, std::move(s)}; }
FrontKey extended(unsigned char scanCode) { return keyString(extendedKey(scanCode)); }

}  // namespace

FrontKey keyForCharacter(unsigned long cp) {
    if (cp == 127) return keyString("\b");                                 // the Backspace key of most terminals
    if (cp < 32) return keyString(std::string(1, static_cast<char>(cp)));  // Ctrl+C is 3, Ctrl-Break
    if (cp < 127) return chars(std::string(1, static_cast<char>(cp)));
    std::uint8_t code = 0;
    // The range is checked before the cast, which could otherwise cut a larger value down to a
    // valid-looking one. The code >= 128 test drops characters that map to a low code, which would
    // pass for a control key or plain ASCII.
    if (cp <= 0x10FFFF && unicodeToCp437(static_cast<char32_t>(cp), code) && code >= 128)
        return keyString(std::string(1, static_cast<char>(code)));
    return {};
}

FrontKey keyForKeyCode(int k, int ctrlAltDelCode) {
    // Comes before the ranges below, so the bound code wins if it falls in one of them. The k > 0
    // test keeps a zero or negative code from restarting the machine.
    if (k == ctrlAltDelCode && k > 0) return {FrontKey::Kind::Restart, {}};
    if (k >= KEY_F(1) && k <= KEY_F(10)) return extended(static_cast<unsigned char>(scan::F1 + (k - KEY_F(1))));
    // Shift, Ctrl and Alt with F1-F10, as terminals number them (F13-F22,
    // F25-F34, F49-F58), give the Mivo's own codes for those keys.
    if (k >= KEY_F(13) && k <= KEY_F(22)) return extended(static_cast<unsigned char>(84 + (k - KEY_F(13))));
    // The three blocks follow on from each other: F13-F22 give 84-93, F25-F34 give 94-103 and
    // F49-F58 give 104-113.
    if (k >= KEY_F(25) && k <= KEY_F(34)) return extended(static_cast<unsigned char>(94 + (k - KEY_F(25))));
    if (k >= KEY_F(49) && k <= KEY_F(58)) return extended(static_cast<unsigned char>(104 + (k - KEY_F(49))));
    switch (k) {
        case KEY_F(11): return {FrontKey::Kind::Menu, {}};
        case KEY_F(12): return {FrontKey::Kind::Restart, {}};
        case KEY_NPAGE:
        case KEY_C3: return extended(scan::PgDn);
        case KEY_PPAGE:
        case KEY_A3: return extended(scan::PgUp);
        case KEY_HOME:
        case KEY_A1: return extended(scan::Home);
        case KEY_END:
        case KEY_C1:
        case KEY_LL: return extended(scan::End);
        case KEY_UP: return extended(scan::Up);
        case KEY_DOWN: return extended(scan::Down);
        case KEY_LEFT: return extended(scan::Left);
        case KEY_RIGHT: return extended(scan::Right);
        case KEY_IC: return extended(scan::Ins);
        case KEY_DC: return extended(scan::Del);
        case KEY_BTAB: return extended(15);  // Shift+Tab
        // The same string that byte 13 gives in keyForCharacter, so Enter types one key whichever
        // way it arrives.
        case KEY_ENTER: return keyString("\r");
        case KEY_BACKSPACE: return keyString("\b");
        default: return {};
    }
}

MenuMove menuMoveForKeyCode(int k) {
    switch (k) {
        case KEY_UP: return MenuMove::Up;
        case KEY_DOWN: return MenuMove::Down;
        case KEY_HOME:
        case KEY_A1: return MenuMove::First;
        case KEY_END:
        case KEY_C1: return MenuMove::Last;
        case KEY_PPAGE:
        case KEY_A3: return MenuMove::PageUp;
        case KEY_NPAGE:
        case KEY_C3: return MenuMove::PageDown;
        default: return MenuMove::None;
    }
}

}  // namespace mivo
