/*
 * Queues typed characters and hands key strings out in order of arrival.
 */
#include "platform/keyboard.h"

#include <cctype>

namespace mivo {

void Keyboard::typeChar(char c) {
    // The cctype functions need a non-negative value, and a plain char may be negative.
    auto u = static_cast<unsigned char>(c);
    if (capsLock_ && std::isalpha(u))
        c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    buffer_.emplace_back(1, c);
}

std::string Keyboard::take() {
    if (buffer_.empty()) return {};
    std::string k = std::move(buffer_.front());
    buffer_.pop_front();
    return k;
}

}  // namespace mivo
