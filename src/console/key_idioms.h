// The keys the screens compare, by name. A screen compares a key string
// exactly, or the code of its last character, as the installer does: so
// Fn-PgDn (0, scan code 81) and an upper-case Q (81) are the same key to a
// comparison of codes, and "R" is not "r".
#pragma once
#include <string_view>

namespace mivo {

// The code that takes the skip path: from the introduction to the main menu
// variant of the completion screen, and from the options to the video buffer
// section. RunState::entryKey keeps it for the screens that follow.
inline constexpr int kSkipPathKeyCode = 81;

inline constexpr std::string_view kEscKey = "\x1b";

// The walkthrough's "start again" on its last option (upper case only).
inline constexpr std::string_view kStartAgainKey = "R";

}  // namespace mivo
