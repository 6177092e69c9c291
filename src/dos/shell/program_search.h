// Finding and starting programs: NAME.COM, NAME.EXE, then NAME.BAT in the
// current directory of the drive (or the one the name gives), then along PATH.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "dos/session/dos_session.h"

namespace mivo {

struct FoundProgram {
    char drive;
    std::string path;  // "\OPTSET\OPTSET.BAT"
    bool isBatch = false;
};

// Where the command word's program file is, or nullopt.
std::optional<FoundProgram> findProgramFile(DosSession& s, std::string_view word);

// Runs the program a command word names: a batch file takes over the batch
// (without return); a program file runs its built-in. "Bad command or file
// name" when none is found.
void runProgramNamed(DosSession& s, std::string_view word, std::string_view tail);

}  // namespace mivo
