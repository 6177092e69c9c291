// The option label table of the walkthrough: the three lines printed inside
// the diskette outline for each memory option, at full length so each
// overwrites the one before it, in the walkthrough's order. OPTSET on the
// simulated DOS shows the same labels.
#pragma once
#include <array>
#include <string_view>

namespace mivo {

struct OptionLabel {
    std::string_view line1, line2, line3;
};

inline constexpr std::array<OptionLabel, 7> kOptionLabels = {{
    {"    STANDARD", "                ", "                "},
    {"MEMORY EXPANSION", "             ", "               "},
    {"MEMORY EXPANSION", "             ", "  W/MEMORY DISK"},
    {"MEMORY EXPANSION", "    32K VIDEO", "               "},
    {"MEMORY EXPANSION", "    32K VIDEO", "  W/MEMORY DISK"},
    {"MEMORY EXPANSION", "    96K VIDEO", "               "},
    {"MEMORY EXPANSION", "    96K VIDEO", "  W/MEMORY DISK"},
}};

}  // namespace mivo
