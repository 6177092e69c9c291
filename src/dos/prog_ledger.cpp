// LEDGER.EXE: the application diskette's program, a household ledger. It
// looks at the memory it finds and says plainly whether that is enough: it
// needs more than the Mivo's standard 128K.
#include "dos/builtin_programs.h"

namespace mivo {

int runLedgerProgram(ProgramCall& call) {
    DosSession& s = call.dos;
    std::uintmax_t kb = s.memoryBytes / 1024;
    s.out("\r\n");
    s.outLine("Mivo HOME LEDGER  Version 1.00");
    s.outLine("Memory found: " + std::to_string(kb) + "K");
    s.out("\r\n");
    if (kb <= 128) {
        s.outLine("HOME LEDGER needs more than 128K of");
        s.outLine("memory. Add the MEMORY EXPANSION");
        s.outLine("option to this diskette with the");
        s.outLine("Memory Options diskette.");
        return 1;
    }
    s.outLine("Enough memory: HOME LEDGER is ready.");
    return 0;
}

}  // namespace mivo
