/*
 * Carries a run from step to step in one loop until a step has no function, and turns a machine
 * event thrown on the way into the run's outcome. A DiskError is caught inside the loop, so the
 * run goes on at the step the trap returns.
 */
#include "control/run.h"

#include "control/start_run.h"
#include "install/disk_error_trap.h"

namespace mivo {

void writeStageMarker(Run& run, std::uint8_t value) {
    std::string error;
    if (!run.machine.marker.write(value, error))
        throw HostFailure{"cannot write the stage marker " + run.machine.marker.file().string() + ": " + error};
    // Traced only once the marker is written; a HostFailure passes through both runSteps and
    // runVomem.
    run.machine.trace("@marker " + std::to_string(value));
}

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
