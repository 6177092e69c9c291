// Building blocks of the built-in diskettes.
#include "dos/builtin_diskettes/builtin_diskettes.h"
#include "dos/builtin_diskettes/contents.h"
#include "dos/session/programs.h"
#include "dos/session/system_files.h"

namespace mivo {

// A name that is neither of the two system files gets the command interpreter's content, with no
// error. The boot looks for the tag name COMMAND, so it must stay as it is.
std::string systemFileContent(std::string_view name) {
    if (name == kBiosFile)
        return builtinFileContent(BuiltinKind::Driver, "MIVOBIO", "Mivo DOS 2.10 input and output system", 4736);
    if (name == kDosFile)
        return builtinFileContent(BuiltinKind::Driver, "MIVODOS", "Mivo DOS 2.10 disk operating system", 17024);
    return programFile("COMMAND", "Mivo DOS 2.10 command interpreter", 17408);
}

// Appends to the list, so builders call it first to put these files ahead of their own.
void addSystemFiles(DisketteImage& image) {
    for (const char* name : {kBiosFile, kDosFile, kCommandFile}) image.files.push_back({name, systemFileContent(name)});
}

}  // namespace mivo
