// OPTSET: OPTSET.BAT runs SIZEUP, which sizes up the memory and shows what is
// in force, then QSEL, which shows the option recorded on the diskette in the
// current drive and lets the user choose and record another. Both draw one
// 40-column screen in the installer's colours: SIZEUP its top (rows 1-8),
// QSEL the rest.
#pragma once
#include <string>
#include <string_view>

#include "dos/memory_options/option_record.h"
#include "dos/memory_options/program_env.h"

namespace mivo {

// What QSEL does with a key string.
enum class SelectorAction { Next, Record, Leave, Refuse };
SelectorAction selectorAction(std::string_view keyString);

// SIZEUP: clears the screen in 40 columns and shows the memory found and what
// is in force since start-up. Exit code 0.
int runSizeup(ProgramEnv& env);

// QSEL: the option selector. Exit code 0 when an option was recorded, 1 when
// the user left it as it was (or the current drive cannot hold a record).
int runQsel(ProgramEnv& env);

// The two message lines QSEL shows for a failed recording.
struct RecordFailureText {
    std::string line1, line2;
};
RecordFailureText recordFailureText(RecordOutcome outcome, char drive);

}  // namespace mivo
