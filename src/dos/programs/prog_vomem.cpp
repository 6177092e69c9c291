// VOMEM.EXE: one run of the installer, the same code as `mivo vomem`. A
// restart or power-off during the run goes on to the machine.
#include "dos/programs/builtin_programs.h"
#include "installer/run_loop.h"

namespace mivo {

int runVomemProgram(ProgramCall& call) {
    runVomem(call.dos.machine);
    return 0;
}

}  // namespace mivo
