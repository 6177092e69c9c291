// The headless session: the machine set up from the command line, keys from
// the script, then the dump and the trace.
#pragma once
#include <optional>
#include <ostream>
#include <string>

#include "front/common/command_line.h"
#include "front/common/machine_setup.h"
#include "front/common/output_file.h"

namespace mivo {

// The headless session: keys from the script, then the dump and the trace.
// Returns the exit status; messages go to `err`.
int runHeadlessSession(const Options& options, std::string& err);

// The files a run writes for whoever checks it, as every front-end that
// offers them writes them: the trace streamed as the run goes (a replaced
// file appears whole at the end), then its @end line, the dump and the picture.
class RunFiles {
  public:
    // Opens --trace; false with `err` set when it cannot be written.
    bool open(const Options& options, std::string& err);
    // The trace's stream, or null without --trace.
    std::ostream* trace();
    // Ends the trace with the run's outcome, writes --dump and --png, then
    // closes the trace.
    bool finish(const Options& options, Machine& machine, RunOutcome outcome, std::string& err);

  private:
    OutputFile trace_;
    bool tracing_ = false;
};

// A session's run on its machine, whatever front-end serves it: the machine
// set up from the command line, the program run, then the run's files
// written. Returns how the run ended, or nothing with `err` set when the
// machine could not be set up, the host failed or a file could not be written.
std::optional<RunOutcome> runAndRecord(Machine& machine, const Options& options, RunFiles& files, std::string& err);

}  // namespace mivo
