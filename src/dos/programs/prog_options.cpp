// The memory options' programs on the DOS: SIZEUP and QSEL (which OPTSET.BAT
// runs) and the application diskette's HOME LEDGER. They see the DOS through
// a ProgramEnv: the current drive, the memory disk, the memory in force, the
// keyboard and standard output.
#include "dos/memory_options/app_program.h"
#include "dos/memory_options/optset_program.h"
#include "dos/programs/builtin_programs.h"

namespace mivo {
namespace {

template <int (*Run)(ProgramEnv&)>
int runWithEnv(ProgramCall& call) {
    DosSession& s = call.dos;
    ProgramEnv env(s.machine);
    env.currentDrive = s.currentDrive;
    env.drive = s.drive(s.currentDrive);
    env.memoryDisk = s.drive('C');
    env.memory = s.memory;
    env.readKey = [&s] { return s.readKey(WaitIdiom::Key); };
    env.out = [&s](std::string_view text) { s.out(text); };
    return Run(env);
}

}  // namespace

int runSizeupProgram(ProgramCall& call) { return runWithEnv<runSizeup>(call); }
int runQselProgram(ProgramCall& call) { return runWithEnv<runQsel>(call); }
int runLedgerProgram(ProgramCall& call) { return runWithEnv<runLedger>(call); }

}  // namespace mivo
