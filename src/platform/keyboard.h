// The Mivo keyboard: a buffer of key strings and the Caps Lock state.
//
// A key string is one character for a key that has one, or two characters
// (code 0, then the scan code) for a key without one.
#pragma once
#include <deque>
#include <string>

namespace mivo {

// Scan codes of the extended keys the program and the machine know.
namespace scan {
inline constexpr unsigned char F1 = 59, F10 = 68, Home = 71, Up = 72, PgUp = 73, Left = 75,
                               Right = 77, End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83;
}

inline std::string extendedKey(unsigned char scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

class Keyboard {
public:
    // A key is typed: a letter takes the other case while Caps Lock is on
    // (the case is decided now, when the key is typed, not when it is read).
    void typeChar(char c);
    void typeKeyString(std::string keyString) { buffer_.push_back(std::move(keyString)); }

    // Takes the oldest key string out of the buffer; empty when none waits.
    std::string take();
    bool empty() const { return buffer_.empty(); }
    void clear() { buffer_.clear(); }

    bool capsLock() const { return capsLock_; }
    void toggleCapsLock() { capsLock_ = !capsLock_; }
    // The keyboard state byte set to 64: Caps Lock on, every other flag off.
    void forceCapsLock() { capsLock_ = true; }
    void reset() {
        buffer_.clear();
        capsLock_ = false;
    }

private:
    std::deque<std::string> buffer_;
    bool capsLock_ = false;
};

}  // namespace mivo
