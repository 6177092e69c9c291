// The memory option recorded on a diskette: a file of its own in the root of
// the diskette, ZORORUR.OPT, that OPTSET writes and the driver reads at boot.
// It is kept out of CONFIG.SYS on purpose: the installer rewrites the driver
// line of CONFIG.SYS, and an option kept on that line would be lost.
//
// The file is DOS text of one line, "OPTION=" and the option's name, then the
// end-of-file byte:   OPTION=MEMORY EXPANSION W/MEMORY DISK<CR><LF><26>
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "dos/memory_options/memory_option.h"
#include "drives/drive.h"

namespace mivo {

inline constexpr std::string_view kOptionRecordPath = "\\ZORORUR.OPT";
inline constexpr std::string_view kOptionRecordName = "ZORORUR.OPT";

// The whole content of the record file for an option.
std::string optionRecordText(MemoryOption option);

enum class RecordState {
    Recorded,    // the file names an option
    Absent,      // the diskette has no record file
    Unreadable,  // the file is there but names no option, or cannot be read
    NoDiskette,  // the drive is not ready
};

struct RecordReading {
    RecordState state = RecordState::Absent;
    // The recorded option; the driver's default for every other state.
    MemoryOption option = kDefaultMemoryOption;
};

// Reads the record file's content: up to the first byte 26, NUL bytes
// skipped, lines ending at CR, LF or both. Blank lines and lines beginning
// with ';' are skipped; the first other line must be "OPTION=name" (blanks
// around the parts, case and runs of blanks in the name do not matter).
RecordReading parseOptionRecord(std::string_view content);

// Reads the record from a drive's root. A missing file is Absent, a drive
// that is not ready NoDiskette, and any other disk error Unreadable.
RecordReading readOptionRecord(Drive& drive);

enum class RecordOutcome { Recorded, WriteProtected, DiskFull, NotReady, Failed };

// Writes the record whole, replacing any earlier one atomically: after a
// failure the diskette holds the old record (or none) untouched. `bytes`
// gets the size written.
RecordOutcome writeOptionRecord(Drive& drive, MemoryOption option, std::uintmax_t& bytes);

// Whether a CONFIG.SYS text loads the memory-expansion driver: a DEVICE line
// whose file, whatever its drive or directory, is ZORORUR.COM.
bool configLoadsDriver(std::string_view configSys);

}  // namespace mivo
