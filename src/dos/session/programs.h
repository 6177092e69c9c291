// Programs are files on the diskettes. A program file's first line names the
// built-in program it is ("MIVO PROGRAM DISKCOPY"); copying the file copies
// the program. The table in dos/programs maps names to the code that runs (the
// session is given its look-up at boot); adding a program is one row there and one file on a diskette.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "dos/session/dos_session.h"
#include "drives/builtin_file.h"

namespace mivo {

// What a program is started with.
struct ProgramCall {
    DosSession& dos;
    std::string name;  // the built-in's name, "DISKCOPY"
    std::string tail;  // the command tail after the program name, as typed
    char drive;        // where the program file was found
    std::string path;  // its DOS path on that drive, "\DISKCOPY.COM"
};

// Runs the program; the result is its exit code (ERRORLEVEL).
using ProgramFn = int (*)(ProgramCall&);

struct ProgramEntry {
    std::string_view name;
    ProgramFn run;
    // It fills the memory it is given (buffers, a workspace, its screens), so
    // it overwrites the command interpreter's transient part at the top of
    // memory, which is read again from the boot diskette when it ends.
    bool fillsMemory = false;
};

}  // namespace mivo
