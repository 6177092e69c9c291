/*
 * Translates between key strings and the names scripts use, in both directions, from one shared
 * table. Name lookups ignore case and take the first match, while keyToken searches the same table
 * by key string and falls back to the character itself or a numeric form. F9 and F10 are outside
 * the table, so each function that needs them handles them separately. For a name that matches
 * nothing, the full name list is ranked by edit distance to offer suggestions.
 */
#include "devices/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "devices/keyboard.h"

namespace mivo {
namespace {

struct Named {
    std::string_view name;
    // Held as a std::string because an extended key begins with code 0, which would end a C string
    // at once.
    std::string keyString;
};

const std::array<Named, 26>& namedKeys() {
    static const std::array<Named, 26> keys = {{
        {"Space", " "},
        {"Esc", "\x1b"},
        {"Enter", "\r"},
        {"Tab", "\t"},
        {"Backspace", "\b"},
        {"Ctrl-Break", "\x03"},
        {"lt", "<"},
        {"lb", "{"},
        {"PgDn", extendedKey(scan::PgDn)},
        {"PgUp", extendedKey(scan::PgUp)},
        {"Home", extendedKey(scan::Home)},
        {"End", extendedKey(scan::End)},
        {"Up", extendedKey(scan::Up)},
        {"Down", extendedKey(scan::Down)},
        {"Left", extendedKey(scan::Left)},
        {"Right", extendedKey(scan::Right)},
        {"Ins", extendedKey(scan::Ins)},
        {"Del", extendedKey(scan::Del)},
        {"F1", extendedKey(59)},
        {"F2", extendedKey(60)},
        {"F3", extendedKey(61)},
        {"F4", extendedKey(62)},
        {"F5", extendedKey(63)},
        {"F6", extendedKey(64)},
        {"F7", extendedKey(65)},
        {"F8", extendedKey(66)},
    }};
    return keys;
}

}  // namespace

// An extended key gives its scan code, so PgDn and the letter Q both give 81; an empty string
// gives 0.
int keyCode(std::string_view keyString) {
    if (keyString.empty()) return 0;
    return static_cast<unsigned char>(keyString.back());
}

bool sameKeyName(std::string_view name, std::string_view canonical) {
    return name.size() == canonical.size() &&
           std::equal(name.begin(), name.end(), canonical.begin(), [](char a, char b) {
               // The casts matter: tolower is undefined for a negative char other than EOF.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

std::optional<std::string> namedKeyString(std::string_view name) {
    for (const auto& k : namedKeys())
        if (sameKeyName(name, k.name)) return k.keyString;
    if (sameKeyName(name, "F9")) return extendedKey(67);
    if (sameKeyName(name, "F10")) return extendedKey(68);
    return std::nullopt;
}

const std::vector<std::string_view>& scriptKeyNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const auto& k : namedKeys()) v.push_back(k.name);
        // From CapsLock on, these names have no key string, so namedKeyString returns nullopt for
        // them.
        for (std::string_view n : {"F9", "F10", "CapsLock", "Ctrl-Alt-Del", "PowerOff", "WriteProtect", "NewDiskette",
                                   "ExportImage", "PutBackDiskettes"})
            v.push_back(n);
        return v;
    }();
    return names;
}

namespace {

// Letters to insert, delete or change to turn one name into the other, case aside.
std::size_t nameDistance(std::string_view a, std::string_view b) {
    // One row of the edit distance table is enough: before pass i, row[j] is the cost of turning
    // the first i - 1 letters of a into the first j of b.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            // The cheapest of dropping a letter of a, adding one of b, or pairing the two;
            // diagonal keeps the value that row[j - 1] had before this pass overwrote it.
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string_view> nearestKeyNames(std::string_view name, std::size_t most) {
    // A name longer than any key name is compared by its start only.
    name = name.substr(0, 32);
    std::vector<std::pair<std::size_t, std::string_view>> ranked;
    for (std::string_view n : scriptKeyNames()) {
        // A name begun ("Caps") is as near as one letter changed.
        bool begun = !name.empty() && name.size() < n.size() && sameKeyName(name, n.substr(0, name.size()));
        ranked.emplace_back(begun ? 1 : nameDistance(name, n), n);
    }
    // Stable, so names equally near stay in list order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string_view> out;
    for (const auto& r : ranked) {
        // Only names within one change of the best are offered: "F11" is 1 from F1 and F10 and 2
        // from F2, so the three come out in that order.
        if (out.size() == most || r.first > ranked.front().first + 1) break;
        out.push_back(r.second);
    }
    return out;
}

std::string keyToken(std::string_view keyString) {
    // The table goes first, so "<" and "{" become <lt> and <lb> and never stand bare in a script.
    for (const auto& k : namedKeys())
        if (k.keyString == keyString) return "<" + std::string(k.name) + ">";
    if (keyString == extendedKey(67)) return "<F9>";
    if (keyString == extendedKey(68)) return "<F10>";
    if (keyString.size() == 1) {
        auto c = static_cast<unsigned char>(keyString[0]);
        if (c > 32 && c < 127) return std::string(1, static_cast<char>(c));
        return "<#" + std::to_string(c) + ">";
    }
    // An extended key without a name keeps its scan code: code 0 then 94 gives <#0,94>.
    if (keyString.size() == 2 && keyString[0] == '\0')
        return "<#0," + std::to_string(static_cast<unsigned char>(keyString[1])) + ">";
    return "<#?>";
}

}  // namespace mivo
