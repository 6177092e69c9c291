/*
 * Stores the stage from which the next run starts.
 */
#include "installer_model/run.h"

namespace mivo {

void writeStageMarker(Run& run, std::uint8_t value) {
    std::string error;
    // A failed write throws before the trace, so a traced marker was written.
    if (!run.machine.marker.write(value, error))
        throw HostFailure{"cannot write the stage marker " + run.machine.marker.file().string() + ": " + error};
    run.machine.trace("@marker " + std::to_string(value));
}

}  // namespace mivo
