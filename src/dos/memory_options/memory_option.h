// The seven memory options of the Mivo, in the order and with the names the
// installer's walkthrough shows them, and what each one gives: memory for
// programs, the memory disk C: and the video buffer.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "installer_model/option_labels.h"

namespace mivo {

enum class MemoryOption : std::uint8_t {
    Standard = 0,
    Expansion,
    ExpansionDisk,
    Expansion32K,
    Expansion32KDisk,
    Expansion96K,
    Expansion96KDisk,
};
inline constexpr int kMemoryOptionCount = 7;

// The option the driver uses when the diskette records none: loading the
// driver at all is asking for the memory expansion.
inline constexpr MemoryOption kDefaultMemoryOption = MemoryOption::Expansion;

// The three label lines of the walkthrough's diskette outline, at full length.
const OptionLabel& optionLabel(MemoryOption option);

// The option's name on one line, its label lines joined with single spaces:
// "MEMORY EXPANSION 32K VIDEO W/MEMORY DISK".
std::string optionName(MemoryOption option);
// The name as two lines: the first label line, then the rest (maybe empty).
std::string optionNameFirstLine(MemoryOption option);
std::string optionNameSecondLine(MemoryOption option);

// The option a name gives (case and runs of blanks do not matter), or nullopt.
std::optional<MemoryOption> optionNamed(std::string_view name);

// The option after this one; after the last comes STANDARD again.
MemoryOption nextOption(MemoryOption option);
int optionIndex(MemoryOption option);
MemoryOption optionAt(int index);  // index 0 to 6

// The Mivo's memory: 128KB on the system board and 256KB on the memory
// expansion, which only the driver puts to use.
inline constexpr int kSystemMemoryKb = 128;
inline constexpr int kExpansionMemoryKb = 256;
inline constexpr int kInstalledMemoryKb = kSystemMemoryKb + kExpansionMemoryKb;
inline constexpr int kNormalVideoKb = 16;
inline constexpr int kOptionMemoryDiskKb = 128;

// What an option gives. Without the expansion, programs have the system
// board's 128KB. With it they have all of the memory less what a larger
// video buffer and the memory disk take from it.
struct MemoryLayout {
    bool expansion = false;
    int programKb = kSystemMemoryKb;
    int videoKb = kNormalVideoKb;
    int memoryDiskKb = 0;  // 0: no memory disk
};
MemoryLayout layoutOf(MemoryOption option);
bool hasMemoryDisk(MemoryOption option);

// What is in force since the machine started: what the driver set up, if it
// was loaded; the system board's memory alone otherwise.
struct MemoryInForce {
    bool driverLoaded = false;
    MemoryOption option = MemoryOption::Standard;
    MemoryLayout layout;
};

}  // namespace mivo
