// Programs are files on the diskettes. A program file's first line names the
// built-in program it is ("MIVO PROGRAM DISKCOPY"); copying the file copies
// the program. The table in program_table.cpp maps names to the code that
// runs; adding a program is one row there and one file on a diskette.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "dos/session/dos_session.h"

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
};

// The built-in program of that name, or nullptr.
const ProgramEntry* findProgram(std::string_view name);

// The kinds of file that carry built-ins: programs run from the command
// line, drivers loaded by CONFIG.SYS.
enum class BuiltinKind { Program, Driver };

// The content of a built-in's file: its tag line, a line about it, the
// end-of-file byte, then filler up to `size` bytes.
std::string builtinFileContent(BuiltinKind kind, std::string_view name, std::string_view about,
                               std::size_t size);

struct BuiltinTag {
    BuiltinKind kind;
    std::string name;
};
// The built-in a file names in its tag line, or nullopt for any other file.
std::optional<BuiltinTag> builtinTagOf(std::string_view content);

}  // namespace mivo
