// One run of the installer: the machine, the console and the run-wide state,
// and the step that carries the run from screen to screen.
#pragma once
#include <cstdint>

#include "console/console.h"
#include "drives/disk_error.h"
#include "installer_model/run_state.h"

namespace mivo {

struct Run;

// A screen step returns the next step; a run ends by returning Step::end().
// One loop runs them, so no screen calls another and the stack never grows.
struct Step {
    Step (*fn)(Run&) = nullptr;
    static Step end() { return Step{}; }
    bool operator==(const Step&) const = default;
};

struct Run {
    explicit Run(Machine& m) : machine(m), console(m) {}
    Machine& machine;
    Console console;
    RunState state;
    // Where the main menu's "A" leads: the application-diskette installation,
    // which sits above the screens; the installer sets it when a run begins.
    Step applicationInstall = Step::end();
    const Palette& palette() const { return state.palette; }
};

// Writes the stage marker and records it in the trace.
void writeStageMarker(Run& run, std::uint8_t value);

}  // namespace mivo
