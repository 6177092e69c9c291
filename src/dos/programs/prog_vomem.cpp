// VOMEM.EXE: one run of the installer, the same code as `mivo vomem`. A
// restart or power-off during the run goes on to the machine.
#include "dos/programs/builtin_programs.h"
#include "installer/run_loop.h"

namespace mivo {

int runVomemProgram(ProgramCall& call) {
    Machine& m = call.dos.machine;
    switch (runVomem(m)) {
        case RunOutcome::End: break;
        case RunOutcome::Restart: throw MachineEvent{MachineEvent::Kind::Restart};
        case RunOutcome::PowerOff: throw MachineEvent{MachineEvent::Kind::PowerOff};
        case RunOutcome::KeysExhausted: throw MachineEvent{MachineEvent::Kind::KeysExhausted};
        case RunOutcome::StepLimit: throw MachineEvent{MachineEvent::Kind::StepLimit};
    }
    return 0;
}

}  // namespace mivo
