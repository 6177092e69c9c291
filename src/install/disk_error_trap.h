// The disk-error trap: every failing disk operation of a run comes here.
#pragma once
#include "control/run.h"
#include "platform/disk_error.h"

namespace mivo {

// Chooses what follows a failure and returns that step.
Step diskErrorTrap(Run& run, const DiskError& error);

}  // namespace mivo
