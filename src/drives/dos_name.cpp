/*
 * Checks and normalises 8.3 names, cuts paths into such names and compares names with wildcard
 * patterns. splitDosPath passes its components through canonicalDosName, so the parts it hands out
 * are valid and in upper case. dosWildcardMatch stands apart: it validates nothing and folds case
 * itself. No state is kept between calls.
 */
#include "drives/dos_name.h"

#include <cctype>
#include <cstring>

namespace mivo {
namespace {

// NUL and the control characters are never part of a name (strchr would find
// a NUL as the list's own end).
bool validNameChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    return c >= 128 || (c > 32 && std::strchr("$%'-_@{}~`!#()&^", c) != nullptr);
}

}  // namespace

// An empty result can only mean an invalid name, as a valid one has at least one base character. A
// trailing dot is dropped: "A." gives "A".
std::string canonicalDosName(std::string_view name) {
    if (name.empty() || name.size() > 12) return {};
    auto dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return {};
    if (dot != std::string_view::npos && ext.find('.') != std::string_view::npos) return {};
    std::string out;
    for (char c : base) {
        if (!validNameChar(static_cast<unsigned char>(c))) return {};
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (!ext.empty()) {
        out += '.';
        for (char c : ext) {
            if (!validNameChar(static_cast<unsigned char>(c))) return {};
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

bool splitDosPath(std::string_view path, std::vector<std::string>& parts) {
    parts.clear();
    std::size_t i = 0;
    // Runs once more with i equal to the size, so a trailing slash yields an empty last part,
    // which is accepted: "\A\" gives the single part A.
    while (i <= path.size()) {
        std::size_t j = path.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        if (!part.empty()) {
            std::string c = canonicalDosName(part);
            if (c.empty()) return false;
            parts.push_back(c);
        } else if (j != 0 && j != path.size()) {
            return false;  // "a\\b": an empty component in the middle
        }
        i = j + 1;
    }
    return !parts.empty();
}

bool dosWildcardMatch(std::string_view pattern, std::string_view name) {
    auto split = [](std::string_view s, std::string& base, std::string& ext) {
        auto dot = s.find('.');
        base = std::string(s.substr(0, dot));
        ext = dot == std::string_view::npos ? "" : std::string(s.substr(dot + 1));
    };
    auto part = [](const std::string& p, const std::string& n, std::size_t width) {
        std::size_t i = 0;
        for (; i < p.size(); ++i) {
            char pc = static_cast<char>(std::toupper(static_cast<unsigned char>(p[i])));
            if (pc == '*') return true;
            char nc = i < n.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(n[i]))) : ' ';
            if (pc != '?' && pc != nc) return false;
        }
        // Reached when no '*' ended the comparison: the name may not be longer than the pattern,
        // nor the pattern wider than its field.
        return n.size() <= i && i <= width;
    };
    std::string pb, pe, nb, ne;
    split(pattern, pb, pe);
    split(name, nb, ne);
    return part(pb, nb, 8) && part(pe, ne, 3);
}

}  // namespace mivo
