// Start-up: the machine check, the stage marker, the palette, the display
// and the dispatch to the first screen of the stage.
#pragma once
#include "console/run.h"

namespace mivo {

Step startRun(Run& run);

// The first screen for a stage value (the dispatch table).
Step firstScreenForStage(int stage);

}  // namespace mivo
