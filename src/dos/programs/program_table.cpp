// The built-in programs by the names their files carry. To add a program:
// write its function (a prog_*.cpp of its own), add a row here, and put its
// file on a diskette with builtinFileContent(BuiltinKind::Program, NAME, ...).
#include "dos/programs/builtin_programs.h"

namespace mivo {
namespace {

constexpr ProgramEntry kPrograms[] = {
    {"VOMEM", runVomemProgram},   {"COMMAND", runCommandProgram}, {"DISKCOPY", runDiskcopyProgram},
    {"MODE", runModeProgram},     {"MORE", runMoreProgram},       {"PRINT", runPrintProgram},
    {"FORMAT", runFormatProgram}, {"CHKDSK", runChkdskProgram},   {"BASIC", runBasicProgram},
    {"SIZEUP", runSizeupProgram}, {"QSEL", runQselProgram},       {"LEDGER", runLedgerProgram},
};

}  // namespace

const ProgramEntry* findProgram(std::string_view name) {
    for (const auto& p : kPrograms)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace mivo
