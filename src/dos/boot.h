// Power-on of the simulated Mivo: the boot from drive A: and the DOS session.
#pragma once
#include "control/run.h"

namespace mivo {

// Powers the machine on and runs it until it is switched off (or headless
// keys run out, or the step limit is reached).
RunOutcome runBootSession(Machine& machine, unsigned long maxSteps);

}  // namespace mivo
