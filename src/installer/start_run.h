// Start-up: the machine check, the stage marker, the palette, the display
// and the dispatch to the first screen of the stage.
#pragma once
#include "installer_model/run.h"

namespace mivo {

Step startRun(Run& run);

// The first screen for a stage value, as the stage table names it.
Step firstScreenForStage(int stage);

}  // namespace mivo
