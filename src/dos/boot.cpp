// First form of power-on, until the simulated DOS exists: the installer runs
// once from the diskette.
#include "dos/boot.h"

namespace mivo {

RunOutcome runBootSession(Machine& machine, unsigned long /*maxSteps*/) { return runVomem(machine); }

}  // namespace mivo
