// The machine set up from the command line, the program run on it (one run
// of VOMEM, or the powered-on machine), and how it ended.
#pragma once
#include <string>

#include "front/common/command_line.h"
#include "machine/machine.h"

namespace mivo {

// Prepares the machine folder and puts the drives in place. Returns false with a
// message when the machine folder or drive C: cannot be used.
bool setUpMachine(Machine& machine, const Options& options, std::string& error);

// How a session ended.
enum class RunOutcome { End, Restart, PowerOff, KeysExhausted, StepLimit };

// Runs what the command line asks for on a set-up machine: the machine's
// events (restart, power-off, keys run out, step limit) end it here.
RunOutcome runProgram(Machine& machine, const Options& options);

// The exit status for an outcome: 0 ended, 3 keys ran out, 4 step limit.
int exitStatusFor(RunOutcome outcome);
const char* outcomeName(RunOutcome outcome);  // as @end names it

}  // namespace mivo
