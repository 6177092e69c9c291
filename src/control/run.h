// One run of the installer: the machine, the console and the run-wide state,
// and the trampoline that carries the run from screen step to screen step.
#pragma once
#include <cstdint>

#include "control/console.h"
#include "control/run_state.h"
#include "platform/disk_error.h"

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
    const Palette& palette() const { return state.palette; }
};

// A failure of the host itself (the machine folder cannot be written): not a
// Mivo disk error, so it ends the program with a message.
struct HostFailure {
    std::string message;
};

// Writes the stage marker and records it in the trace.
void writeStageMarker(Run& run, std::uint8_t value);

// How a run ended.
enum class RunOutcome { End, Restart, PowerOff, KeysExhausted, StepLimit };

// One run of VOMEM on this machine, from start-up to its end.
RunOutcome runVomem(Machine& machine);

// Runs steps from `first` until one returns Step::end(). Disk errors go to the
// disk-error trap, which chooses the next step.
void runSteps(Run& run, Step first);

}  // namespace mivo
