// The steps of the application-diskette flow at which the disk-error trap
// continues (the flow's entry points are declared in screens/screens.h).
#pragma once
#include "control/run.h"

namespace mivo {

// The completion test: after a completed patch, marker 5 and the end of the
// run; otherwise the patch prompt.
Step installCompletionTest(Run& run);

// The patch goes on at its writing step with no old lines (a diskette without
// CONFIG.SYS at stage 4), then on as after any completed patch.
Step installResumeAtWriting(Run& run);

}  // namespace mivo
