// The run loop: one run of VOMEM, and the trampoline that carries it from
// screen step to screen step.
#pragma once
#include "installer_model/run.h"

namespace mivo {

// One run of VOMEM on this machine, from start-up to its end. Whatever
// happens to the machine meanwhile (a restart, power-off, the keys running
// out) is a MachineEvent, and goes on to whoever runs the machine.
void runVomem(Machine& machine);

// Runs steps from `first` until one returns Step::end(), or until the next
// step is `until` (which is then returned, not run). Disk errors go to the
// disk-error trap, which chooses the next step.
Step runSteps(Run& run, Step first, Step until = Step::end());

}  // namespace mivo
