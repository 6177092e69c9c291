// The status line under the Mivo screen, as the terminal and the window lay
// it out: its first column is the drive light's place; on the left drive A:
// (its diskette, or what the drive is doing while it works) or a message;
// on the right the machine's keys, of which "F11 menu" always stays.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "front/common/status_view.h"

namespace mivo {

struct StatusFacts {
    std::u32string diskette;  // the name in drive A:; empty: none
    bool writeProtected = false;
    bool capsLock = false;
    std::u32string driveWork;  // "A: reading" while the drive works, else empty
    std::u32string message;    // a notice or the next step; empty: none
};

// The facts of `view`, each host text turned into the front-end's own
// characters by `shown`; the message is statusMessage(view).
StatusFacts statusFacts(const StatusView& view, const std::function<std::u32string(const std::string&)>& shown);

// The keys' forms, longest first; the last one is kept whatever the width.
std::vector<std::u32string> statusKeyForms(bool window);

// Exactly `width` characters; a text cut short ends in `cutMark`.
std::u32string statusText(const StatusFacts& facts, int width, const std::vector<std::u32string>& keyForms,
                          char32_t cutMark);

// What the drive is doing, for the status line: "A: reading", "A: writing", or empty.
std::u32string driveWorkText(bool working, bool writing);

}  // namespace mivo
