// Power-on of the simulated Mivo: the boot from drive A: and the DOS session.
#pragma once
#include "machine/machine.h"

namespace mivo {

// Powers the machine on (stage marker 0, memory disk empty, the options
// diskette in drive A:) and runs it until it is switched off, or headless
// keys run out, or `maxSteps` batch lines run without a key wait between
// them (0: no limit): those end it with their MachineEvent. A restart boots
// afresh with the diskette then in A:.
void runBootSession(Machine& machine, unsigned long maxSteps);

}  // namespace mivo
