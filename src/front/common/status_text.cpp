#include "front/common/status_text.h"

#include <algorithm>

namespace mivo {
namespace {

std::u32string fitTo(std::u32string s, int room, char32_t cutMark) {
    if (room <= 0) return {};
    auto r = static_cast<std::size_t>(room);
    if (s.size() <= r) return s;
    s.resize(r - 1);
    s += cutMark;
    return s;
}

int length(const std::u32string& s) { return static_cast<int>(s.size()); }

}  // namespace

StatusFacts statusFacts(const StatusView& view, const std::function<std::u32string(const std::string&)>& shown) {
    return {shown(view.diskette), view.writeProtected, view.capsLock, driveWorkText(view.driveLight, view.driveWriting),
            shown(statusMessage(view))};
}

std::vector<std::u32string> statusKeyForms(bool window) {
    if (window) return {U"F11 menu  F12 restart  Alt+Enter full screen ", U"F11 menu  F12 restart ", U"F11 menu "};
    return {U"F11 menu/Power off  F12 restart ", U"F11 menu  F12 restart ", U"F11 menu "};
}

std::u32string driveWorkText(bool working, bool writing) {
    if (!working) return {};
    return writing ? U"A: writing" : U"A: reading";
}

std::u32string statusText(const StatusFacts& facts, int width, const std::vector<std::u32string>& keyForms,
                          char32_t cutMark) {
    // Column 1 is the light's; a space parts the left text from the keys.
    const std::u32string caps = facts.capsLock ? U" CAPS" : U"";
    std::u32string cuttable;  // the part of it that may be cut
    std::u32string kept;      // what follows it, never cut
    int atLeast = 0;          // the cuttable part's fewest characters before a shorter key form is taken
    if (!facts.message.empty()) {
        cuttable = facts.message;
        atLeast = length(cuttable);
    } else if (!facts.driveWork.empty()) {
        cuttable = facts.driveWork;
        kept = caps;
        atLeast = length(cuttable);
    } else {
        cuttable = U"A: " + (facts.diskette.empty() ? std::u32string(U"(empty)") : facts.diskette);
        kept = (facts.writeProtected ? U" [WP]" : U"") + caps;
        atLeast = std::min(length(cuttable), 3 + 6);  // a few letters of the name at least
    }
    std::u32string right;
    int room = 0;
    for (const std::u32string& form : keyForms) {
        right = form;
        room = width - 1 - length(right) - 1 - length(kept);
        if (room >= atLeast) break;
    }
    std::u32string line = U" " + fitTo(cuttable, std::max(room, 1), cutMark) + kept;
    int gap = width - length(line) - length(right);
    if (gap >= 1) {
        line.append(static_cast<std::size_t>(gap), U' ');
        line += right;
    }
    line.resize(static_cast<std::size_t>(std::max(width, 0)), U' ');
    return line;
}

}  // namespace mivo
