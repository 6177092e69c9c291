// The DOS environment: NAME=value strings in a block of fixed size, which
// SET, PATH and PROMPT change and batch lines read as %NAME%.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mivo {

// The environment block the command interpreter keeps: 160 bytes.
inline constexpr std::size_t kEnvironmentBytes = 160;

class Environment {
  public:
    explicit Environment(std::size_t capacity = kEnvironmentBytes) : capacity_(capacity) {}

    // The value of a name (compared in upper case), or nullopt.
    std::optional<std::string> get(std::string_view name) const;
    // Sets a name (upper-cased) to a value; an empty value removes the name.
    // Returns false, changing nothing, when the block would overflow.
    bool set(std::string_view name, std::string_view value);
    // The strings in the order they were set (a changed one moves to the end).
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
    // The bytes the block holds: each "NAME=value" and its 0, and the final 0.
    std::size_t bytesUsed() const;

  private:
    std::size_t capacity_;
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace mivo
