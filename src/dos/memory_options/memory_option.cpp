/*
 * Gives each memory option its name, its place in a ring and its share of memory. Names are built
 * from the label table when asked for, and optionNamed searches those same built names, so the
 * table serves both directions. The enum's values double as table indexes, so both must keep the
 * same order.
 */
#include "dos/memory_options/memory_option.h"

#include <cctype>

namespace mivo {
namespace {

// optionLabel indexes the table without a range check, so a table of another length must not
// compile.
static_assert(kOptionLabels.size() == kMemoryOptionCount);

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Blank parts add nothing, not even a space, so an option with fewer label lines gets no stray
// blanks in its name.
void appendWord(std::string& out, std::string_view part) {
    part = trimmed(part);
    if (part.empty()) return;
    if (!out.empty()) out += ' ';
    out += part;
}

// Upper case, blanks and tabs at the ends dropped, runs of them made one blank.
std::string normalName(std::string_view name) {
    std::string out;
    bool blank = false;
    for (char ch : name) {
        if (ch == ' ' || ch == '\t') {
            // A blank is only remembered here and written before the next character, so those at
            // either end vanish: "  memory   expansion " becomes "MEMORY EXPANSION".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return out;
}

}  // namespace

const OptionLabel& optionLabel(MemoryOption option) { return kOptionLabels[static_cast<std::size_t>(option)]; }

std::string optionName(MemoryOption option) {
    std::string out = optionNameFirstLine(option);
    appendWord(out, optionNameSecondLine(option));
    return out;
}

std::string optionNameFirstLine(MemoryOption option) { return std::string(trimmed(optionLabel(option).line1)); }

std::string optionNameSecondLine(MemoryOption option) {
    std::string out;
    appendWord(out, optionLabel(option).line2);
    appendWord(out, optionLabel(option).line3);
    return out;
}

// Only the name asked for is normalised. The table's labels are compared as built, so they must be
// in upper case with single blanks inside, or they would never match.
std::optional<MemoryOption> optionNamed(std::string_view name) {
    std::string wanted = normalName(name);
    for (int i = 0; i < kMemoryOptionCount; ++i)
        if (optionName(optionAt(i)) == wanted) return optionAt(i);
    return std::nullopt;
}

int optionIndex(MemoryOption option) { return static_cast<int>(option); }

MemoryOption optionAt(int index) {
    // The second addition and remainder bring negative indexes into range: 7 gives 0, and -1 gives
    // 6.
    return static_cast<MemoryOption>(((index % kMemoryOptionCount) + kMemoryOptionCount) % kMemoryOptionCount);
}

MemoryOption nextOption(MemoryOption option) { return optionAt(optionIndex(option) + 1); }

bool hasMemoryDisk(MemoryOption option) {
    return option == MemoryOption::ExpansionDisk || option == MemoryOption::Expansion32KDisk ||
           option == MemoryOption::Expansion96KDisk;
}

MemoryLayout layoutOf(MemoryOption option) {
    MemoryLayout l;
    if (option == MemoryOption::Standard) return l;
    l.expansion = true;
    switch (option) {
        case MemoryOption::Expansion32K:
        case MemoryOption::Expansion32KDisk: l.videoKb = 32; break;
        case MemoryOption::Expansion96K:
        case MemoryOption::Expansion96KDisk: l.videoKb = 96; break;
        default: l.videoKb = kNormalVideoKb; break;
    }
    l.memoryDiskKb = hasMemoryDisk(option) ? kOptionMemoryDiskKb : 0;
    // Only the video buffer's growth beyond the normal 16KB is taken off. For Expansion96KDisk
    // that is 384 - (96 - 16) - 128 = 176KB.
    l.programKb = kInstalledMemoryKb - (l.videoKb - kNormalVideoKb) - l.memoryDiskKb;
    return l;
}

}  // namespace mivo
