// The built-in programs, each in a file of its own (prog_*.cpp); the table
// in program_table.cpp names them.
#pragma once
#include "dos/session/programs.h"

namespace mivo {

// The built-in program of that name, or nullptr.
const ProgramEntry* findProgram(std::string_view name);

int runVomemProgram(ProgramCall& call);     // VOMEM.EXE: the installer
int runCommandProgram(ProgramCall& call);   // COMMAND.COM: a second command interpreter
int runDiskcopyProgram(ProgramCall& call);  // DISKCOPY.COM
int runModeProgram(ProgramCall& call);      // MODE.COM
int runMoreProgram(ProgramCall& call);      // MORE.COM
int runPrintProgram(ProgramCall& call);     // PRINT.COM
int runFormatProgram(ProgramCall& call);    // FORMAT.COM
int runChkdskProgram(ProgramCall& call);    // CHKDSK.COM
int runBasicProgram(ProgramCall& call);     // BASIC.COM
int runSizeupProgram(ProgramCall& call);    // SIZEUP.EXE: OPTSET's memory report
int runQselProgram(ProgramCall& call);      // QSEL.EXE: OPTSET's option selector
int runLedgerProgram(ProgramCall& call);    // LEDGER.EXE: the application diskette's program

}  // namespace mivo
