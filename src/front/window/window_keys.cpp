/*
 * Translates SDL key-downs and text events into FrontKey values. The work is split so that a key
 * counts once: keyForKeyDown answers for keys that type no text and for Ctrl combinations, and
 * gives an empty result for a plain letter, which then arrives through keysForText. That function
 * decodes the UTF-8 and keeps what is printable ASCII or has a code page 437 code from 128 up.
 */
#include "front/window/window_keys.h"

#include "devices/cp437.h"
#include "devices/keyboard.h"

namespace mivo {
namespace {

FrontKey keyString(std::string s) { return {FrontKey::Kind::KeyString, std::move(s)}; }
FrontKey extended(int scanCode) { return keyString(extendedKey(static_cast<unsigned char>(scanCode))); }

// One code point from UTF-8 text; bad bytes give U+FFFD and move on by one.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The number of bytes that follow the lead byte; -1 marks a byte that cannot start a sequence.
    const int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (more == 0) {
        ++i;
        return b;
    }
    if (more < 0 || i + static_cast<std::size_t>(more) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 more bytes. For C3
    // A9 that is 3, then 3 << 6 | 0x29 gives 0xE9.
    char32_t cp = b & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        unsigned char c = byte(i + static_cast<std::size_t>(k));
        if ((c & 0xC0) != 0x80) {
            // Moves past the lead byte only, so the byte that broke the sequence is read afresh:
            // C3 41 gives U+FFFD and then 'A'.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<std::size_t>(more) + 1;
    return cp;
}

}  // namespace

FrontKey keyForKeyDown(SDL_Keycode key, Uint16 mod) {
    const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        // n runs from 0 to 9. Alt wins over Ctrl and Ctrl over Shift: F3 (n = 2) gives 106, 96 or
        // 86.
        int n = static_cast<int>(key - SDLK_F1);
        // Shift, Ctrl and Alt with F1-F10 have the Mivo's own codes.
        if (alt) return extended(104 + n);
        if (ctrl) return extended(94 + n);
        if (shift) return extended(84 + n);
        return extended(scan::F1 + n);
    }
    switch (key) {
        case SDLK_F11: return {FrontKey::Kind::Menu, {}};
        case SDLK_F12: return {FrontKey::Kind::Restart, {}};
        case SDLK_CAPSLOCK: return {FrontKey::Kind::CapsLock, {}};
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (alt) return {FrontKey::Kind::FullScreen, {}};
            return keyString("\r");
        case SDLK_BACKSPACE: return keyString("\b");
        case SDLK_TAB: return shift ? extended(15) : keyString("\t");
        case SDLK_ESCAPE: return keyString("\x1b");
        case SDLK_PAGEDOWN: return extended(scan::PgDn);
        case SDLK_PAGEUP: return extended(scan::PgUp);
        case SDLK_HOME: return extended(scan::Home);
        case SDLK_END: return extended(scan::End);
        case SDLK_UP: return extended(scan::Up);
        case SDLK_DOWN: return extended(scan::Down);
        case SDLK_LEFT: return extended(scan::Left);
        case SDLK_RIGHT: return extended(scan::Right);
        case SDLK_INSERT: return extended(scan::Ins);
        case SDLK_DELETE:
            if (ctrl && alt) return {FrontKey::Kind::Restart, {}};
            return extended(scan::Del);
        default: break;
    }
    // Ctrl with a letter or [ \ ] gives its control character (Ctrl+C is 3,
    // the Mivo's Ctrl-Break); the host sends no text for these.
    if (ctrl && !alt) {
        // SDL names letter keys by their lower-case character, so Shift makes no difference:
        // Ctrl+A is 1 and Ctrl+Z is 26.
        if (key >= SDLK_a && key <= SDLK_z) return keyString(std::string(1, static_cast<char>(key - SDLK_a + 1)));
        if (key == SDLK_LEFTBRACKET) return keyString("\x1b");
        if (key == SDLK_BACKSLASH) return keyString("\x1c");
        if (key == SDLK_RIGHTBRACKET) return keyString("\x1d");
    }
    return {};
}

std::vector<FrontKey> keysForText(std::string_view utf8, bool hostCapsLock) {
    std::vector<FrontKey> keys;
    // No step in the loop header: nextCodePoint moves i by at least one, even on bad bytes.
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = nextCodePoint(utf8, i);
        if (cp >= 32 && cp < 127) {
            char c = static_cast<char>(cp);
            // Swaps both ways, since Shift with Caps Lock on types a small letter. Only ASCII
            // letters are swapped; an accented one keeps the case the host gave it.
            if (hostCapsLock && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (hostCapsLock && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            keys.push_back({FrontKey::Kind::Char, std::string(1, c)});
            continue;
        }
        std::uint8_t code = 0;
        // Control characters and 127 fail both tests and are dropped, as is a character with no
        // code in the upper half.
        if (cp > 127 && unicodeToCp437(cp, code) && code >= 128)
            keys.push_back(keyString(std::string(1, static_cast<char>(code))));
    }
    return keys;
}

MenuMove menuMoveForKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP: return MenuMove::Up;
        case SDLK_DOWN: return MenuMove::Down;
        case SDLK_HOME: return MenuMove::First;
        case SDLK_END: return MenuMove::Last;
        case SDLK_PAGEUP: return MenuMove::PageUp;
        case SDLK_PAGEDOWN: return MenuMove::PageDown;
        default: return MenuMove::None;
    }
}

}  // namespace mivo
