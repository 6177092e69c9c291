// The application of the shelf's self-starting application diskette: the Mivo
// Home Planner (PLANNER.EXE, started by the diskette's AUTOEXEC.BAT). It needs
// more than the system board's 128KB, which only the memory-expansion option
// gives: with less it says so and goes back to DOS, with more it runs.
#pragma once
#include <string>

#include "dos/options/program_env.h"

namespace mivo {

inline constexpr int kPlannerNeedsMoreThanKb = kSystemMemoryKb;

// The lines (with their line ends) the planner shows when it cannot run.
std::string plannerRefusal(int memoryFoundKb);

// Runs the planner. Exit code 0 when it ran, 1 when memory was short.
int runPlanner(ProgramEnv& env);

}  // namespace mivo
