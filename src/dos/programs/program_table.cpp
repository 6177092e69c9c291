// The built-in programs by the names their files carry. To add a program:
// write its function (a prog_*.cpp of its own), add a row here, and put its
// file on a diskette with builtinFileContent(BuiltinKind::Program, NAME, ...).
#include "dos/programs/builtin_programs.h"

namespace mivo {
namespace {

// clang-format off
constexpr ProgramEntry kPrograms[] = {
    // The installer's screens, DISKCOPY's diskette buffers and the
    // application fill memory; the small utilities (and the BASIC loader,
    // whose BASIC is in a cartridge) do not.
    {"VOMEM", runVomemProgram, true},     {"COMMAND", runCommandProgram},
    {"DISKCOPY", runDiskcopyProgram, true}, {"MODE", runModeProgram},
    {"MORE", runMoreProgram},             {"PRINT", runPrintProgram},
    {"FORMAT", runFormatProgram},         {"CHKDSK", runChkdskProgram},
    {"BASIC", runBasicProgram},           {"SIZEUP", runSizeupProgram},
    {"QSEL", runQselProgram},             {"LEDGER", runLedgerProgram, true},
};
// clang-format on

}  // namespace

const ProgramEntry* findProgram(std::string_view name) {
    for (const auto& p : kPrograms)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace mivo
