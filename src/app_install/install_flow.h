// The application-diskette flow: its entry points, and the steps at which the
// disk-error trap continues.
#pragma once
#include "installer_model/run.h"

namespace mivo {

// The advice before the installation (the main menu's "A"), and the entry of
// a run that starts at stage 4.
Step installAdvice(Run& run);
Step installStage4Entry(Run& run);

// The completion test: after a completed patch, marker 5 and the end of the
// run; otherwise the patch prompt.
Step installCompletionTest(Run& run);

// The patch goes on at its writing step with no old lines (a diskette without
// CONFIG.SYS at stage 4), then on as after any completed patch.
Step installResumeAtWriting(Run& run);

}  // namespace mivo
