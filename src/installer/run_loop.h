// The run loop: one run of VOMEM, and the trampoline that carries it from
// screen step to screen step.
#pragma once
#include "console/run.h"

namespace mivo {

// How a run ended.
enum class RunOutcome { End, Restart, PowerOff, KeysExhausted, StepLimit };

// One run of VOMEM on this machine, from start-up to its end.
RunOutcome runVomem(Machine& machine);

// Runs steps from `first` until one returns Step::end(). Disk errors go to the
// disk-error trap, which chooses the next step.
void runSteps(Run& run, Step first);

}  // namespace mivo
