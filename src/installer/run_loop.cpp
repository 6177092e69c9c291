#include "installer/run_loop.h"

#include "installer/start_run.h"
#include "install/disk_error_trap.h"

namespace mivo {

void runSteps(Run& run, Step step) {
    while (step.fn) {
        try {
            step = step.fn(run);
        } catch (const DiskError& e) {
            step = diskErrorTrap(run, e);
        }
    }
}

RunOutcome runVomem(Machine& machine) {
    Run run(machine);
    try {
        runSteps(run, Step{startRun});
    } catch (const MachineEvent& ev) {
        switch (ev.kind) {
            case MachineEvent::Kind::Restart: return RunOutcome::Restart;
            case MachineEvent::Kind::PowerOff: return RunOutcome::PowerOff;
            case MachineEvent::Kind::KeysExhausted: return RunOutcome::KeysExhausted;
            case MachineEvent::Kind::StepLimit: return RunOutcome::StepLimit;
        }
    }
    return RunOutcome::End;
}

}  // namespace mivo
