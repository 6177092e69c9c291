// The Mivo keyboard: a buffer of key strings and the Caps Lock state.
//
// A key string is one character for a key that has one, or two characters
// (code 0, then the scan code) for a key without one. The buffer keeps each
// key in two bytes, so a script that types ahead millions of keys costs a few
// megabytes, not a string per key.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace mivo {

// Scan codes of the extended keys the program and the machine know.
namespace scan {
inline constexpr unsigned char F1 = 59, F10 = 68, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
                               Down = 80, PgDn = 81, Ins = 82, Del = 83;
}

inline std::string extendedKey(unsigned char scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

class Keyboard {
  public:
    // A key is typed: a letter takes the other case while Caps Lock is on
    // (the case is decided now, when the key is typed, not when it is read).
    void typeChar(char c);
    // A whole key string; anything but one character or an extended key is
    // typed as its characters, one key each.
    void typeKeyString(std::string_view keyString);

    // Takes the oldest key string out of the buffer; empty when none waits.
    std::string take();
    bool empty() const { return buffer_.empty(); }
    std::size_t size() const { return buffer_.size(); }
    void clear() {
        buffer_.clear();
        breaks_ = 0;
    }
    // When a Ctrl-Break (code 3) waits in the buffer, drops every key up to
    // and including the last one and returns true; otherwise changes nothing.
    bool takeThroughLastBreak();

    bool capsLock() const { return capsLock_; }
    void toggleCapsLock() { capsLock_ = !capsLock_; }
    // The keyboard state byte set to 64: Caps Lock on, every other flag off.
    void forceCapsLock() { capsLock_ = true; }
    void reset() {
        clear();
        capsLock_ = false;
    }

  private:
    // A key as stored: its character code, or 0x100 plus the scan code of an extended key.
    using StoredKey = std::uint16_t;
    static constexpr StoredKey kExtended = 0x100;
    static constexpr StoredKey kBreak = 3;
    void push(StoredKey k);

    std::deque<StoredKey> buffer_;
    std::size_t breaks_ = 0;  // Ctrl-Break keys in the buffer
    bool capsLock_ = false;
};

}  // namespace mivo
