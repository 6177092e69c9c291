/*
 * Drives a run by calling each step for the next one, starting at startRun.
 */
#include "installer/run_loop.h"

#include "app_install/disk_error_trap.h"
#include "installer/start_run.h"

namespace mivo {

Step runSteps(Run& run, Step step, Step until) {
    while (step.fn && step != until) {
        try {
            step = step.fn(run);
        } catch (const DiskError& e) {
            // The trap's step takes the place of the one that threw, and the loop goes on from it.
            step = diskErrorTrap(run, e);
        }
    }
    return step;
}

void runVomem(Machine& machine) {
    Run run(machine);
    runSteps(run, Step{startRun});
}

}  // namespace mivo
