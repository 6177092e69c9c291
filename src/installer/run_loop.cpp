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

void runVomem(Machine& machine) {
    Run run(machine);
    runSteps(run, Step{startRun});
}

}  // namespace mivo
