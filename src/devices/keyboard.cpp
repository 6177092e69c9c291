/*
 * Keys join the back of the buffer through push and leave from the front. breaks_ tracks the
 * Ctrl-Breaks waiting, so asking for one needs no search when there is none.
 */
#include "devices/keyboard.h"

#include <algorithm>
#include <cctype>

namespace mivo {

void Keyboard::push(StoredKey k) {
    buffer_.push_back(k);
    if (k == kBreak) ++breaks_;
}

void Keyboard::typeChar(char c) {
    auto u = static_cast<unsigned char>(c);
    if (capsLock_ && std::isalpha(u))
        u = static_cast<unsigned char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    push(u);
}

void Keyboard::typeKeyString(std::string_view keyString) {
    if (keyString.size() == 2 && keyString[0] == '\0') {
        push(static_cast<StoredKey>(kExtended | static_cast<unsigned char>(keyString[1])));
        return;
    }
    for (char c : keyString) push(static_cast<unsigned char>(c));
}

std::string Keyboard::take() {
    if (buffer_.empty()) return {};
    StoredKey k = buffer_.front();
    buffer_.pop_front();
    if (k == kBreak) --breaks_;
    // The flag bit keeps scan code 3, stored as 0x103, from counting as a Ctrl-Break.
    if (k & kExtended) return extendedKey(static_cast<unsigned char>(k & 0xFF));
    return std::string(1, static_cast<char>(k));
}

bool Keyboard::takeThroughLastBreak() {
    if (breaks_ == 0) return false;
    auto last = std::find(buffer_.rbegin(), buffer_.rend(), kBreak);
    // base() points just past the break found, so it goes too: a, break, b, break, c leaves only
    // c.
    buffer_.erase(buffer_.begin(), last.base());
    breaks_ = 0;
    return true;
}

}  // namespace mivo
