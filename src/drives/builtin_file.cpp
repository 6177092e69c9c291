#include "drives/builtin_file.h"

#include <array>
#include <cctype>
#include <cstdint>

namespace mivo {
namespace {

constexpr std::string_view kProgramTag = "MIVO PROGRAM ";
constexpr std::string_view kDriverTag = "MIVO DRIVER ";

// The filler's generator, x = x * kMultiplier + kIncrement, and the same
// taken kLanes steps at once, so that kLanes positions are filled side by
// side (the bytes are those of the one-step sequence).
constexpr std::uint32_t kMultiplier = 1103515245u;
constexpr std::uint32_t kIncrement = 12345u;
constexpr std::size_t kLanes = 8;
constexpr std::uint32_t kLaneMultiplier = [] {
    std::uint32_t m = 1;
    for (std::size_t i = 0; i < kLanes; ++i) m *= kMultiplier;
    return m;
}();
constexpr std::uint32_t kLaneIncrement = [] {
    std::uint32_t c = 0;
    for (std::size_t i = 0; i < kLanes; ++i) c = c * kMultiplier + kIncrement;
    return c;
}();

}  // namespace

std::string builtinFileContent(BuiltinKind kind, std::string_view name, std::string_view about, std::size_t size) {
    std::string s(kind == BuiltinKind::Program ? kProgramTag : kDriverTag);
    s += name;
    s += "\r\n";
    s += about;
    s += "\r\n\x1a";
    // Filler that stands for the code: a fixed pattern, so that every copy of
    // the shelf is the same byte for byte.
    std::uint32_t x = 0x2545F491u;
    for (char c : name) x = x * 31u + static_cast<unsigned char>(c);
    std::size_t at = s.size();
    if (at >= size) return s;
    s.resize(size);
    std::array<std::uint32_t, kLanes> lane;
    for (auto& l : lane) l = x = x * kMultiplier + kIncrement;
    for (; at + kLanes <= size; at += kLanes) {
        for (std::size_t j = 0; j < kLanes; ++j) {
            s[at + j] = static_cast<char>((lane[j] >> 16) & 0xFF);
            lane[j] = lane[j] * kLaneMultiplier + kLaneIncrement;
        }
    }
    for (std::size_t j = 0; at < size; ++at, ++j) s[at] = static_cast<char>((lane[j] >> 16) & 0xFF);
    return s;
}

std::optional<BuiltinTag> builtinTagOf(std::string_view content) {
    BuiltinKind kind;
    if (content.substr(0, kProgramTag.size()) == kProgramTag) {
        kind = BuiltinKind::Program;
        content.remove_prefix(kProgramTag.size());
    } else if (content.substr(0, kDriverTag.size()) == kDriverTag) {
        kind = BuiltinKind::Driver;
        content.remove_prefix(kDriverTag.size());
    } else {
        return std::nullopt;
    }
    std::size_t n = 0;
    while (n < content.size() && n < 8 && std::isalnum(static_cast<unsigned char>(content[n]))) ++n;
    if (n == 0 || n >= content.size() || content[n] != '\r') return std::nullopt;
    return BuiltinTag{kind, std::string(content.substr(0, n))};
}

std::string programFile(std::string_view name, std::string_view about, std::size_t size) {
    return builtinFileContent(BuiltinKind::Program, name, about, size);
}

std::string driverFile(std::string_view name, std::string_view about, std::size_t size) {
    return builtinFileContent(BuiltinKind::Driver, name, about, size);
}

}  // namespace mivo
