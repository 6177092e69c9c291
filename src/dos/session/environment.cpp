/*
 * Stores the strings as a list of pairs and accounts for the room they would take in a DOS block.
 * Names are put in upper case on both set and get, so plain comparison is enough to find them.
 */
#include "dos/session/environment.h"

#include <algorithm>
#include <cctype>

namespace mivo {
namespace {

std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<std::string> Environment::get(std::string_view name) const {
    std::string key = upperCase(name);
    for (const auto& [n, v] : entries_)
        if (n == key) return v;
    return std::nullopt;
}

std::size_t Environment::bytesUsed() const {
    // Starts at 1 for the final 0. With just A=B stored the result is 5: three characters, their 0
    // and the final 0.
    std::size_t used = 1;
    for (const auto& [n, v] : entries_) used += n.size() + 1 + v.size() + 1;
    return used;
}

bool Environment::set(std::string_view name, std::string_view value) {
    std::string key = upperCase(name);
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (value.empty()) {
        if (it != entries_.end()) entries_.erase(it);
        return true;
    }
    std::size_t used = bytesUsed() + key.size() + 1 + value.size() + 1;
    // The old string's room is given back before the check, so replacing a value needs room for
    // the difference alone. Nothing is erased until the check has passed.
    if (it != entries_.end()) used -= it->first.size() + 1 + it->second.size() + 1;
    if (used > capacity_) return false;
    // A changed string moves to the end of the block, as DOS rewrites it.
    if (it != entries_.end()) entries_.erase(it);
    entries_.emplace_back(std::move(key), std::string(value));
    return true;
}

}  // namespace mivo
