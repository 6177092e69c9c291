// The resume batch C:START.BAT and the boot configuration C:CONFIG.SYS: what
// the DOS command interpreter carries out between two runs.
#pragma once
#include <string>
#include <vector>

#include "installer_model/resume_forms.h"
#include "installer_model/run.h"
#include "installer_model/stage_table.h"

namespace mivo {

// Rewrites C:START.BAT for the run's stage value and ends the run.
Step handOff(Run& run);
// Marker 1 (the introduction next), C:CONFIG.SYS with the driver line, then handOff: the end of a first run.
Step configureAndHandOff(Run& run);

inline constexpr const char* kBootConfigLine = "DEVICE=ZORORUR.COM";

}  // namespace mivo
