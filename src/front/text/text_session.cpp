/*
 * Runs one line-mode session from its options to an exit status. It settles the options, opens the
 * output files, then builds the reader, the host and the machine on top of one another and lets
 * runAndRecord drive them. A failed preparation, or a run without an outcome, returns 2; otherwise
 * the outcome gives both the closing words and the exit status.
 */
#include "front/text/text_session.h"

#include <unistd.h>

#include <iostream>

#include "front/common/settings.h"
#include "front/png/font_file.h"
#include "front/session/headless_session.h"
#include "front/text/line_reader.h"
#include "front/text/text_host.h"

namespace mivo {
namespace {

// How the run ended, in words.
const char* endingWords(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::End: return "the run has ended";
        case RunOutcome::Restart: return "the machine restarted: the run has ended";
        case RunOutcome::PowerOff: return "the machine is switched off";
        case RunOutcome::KeysExhausted: return "the input has ended while the program waits for a key";
        case RunOutcome::StepLimit: return "stopped: the batch ran too many lines without a key wait";
    }
    return "the run has ended";
}

}  // namespace

Options textRunOptions(const Options& options, bool atTerminal) {
    Options run = options;
    // The settings are read only at a terminal. This can switch fastDrive on but never off, so a
    // value already given stays.
    if (atTerminal && loadSettings(options.machine).driveSpeed == DriveSpeed::Fast) run.fastDrive = true;
    return run;
}

int runTextSession(const Options& given, std::string& err) {
    // A person at a terminal hears the drive take its time; a pipe does not wait.
    const bool realTime = ::isatty(STDIN_FILENO) != 0;
    const Options o = textRunOptions(given, realTime);
    RunFiles files;
    if (!files.open(o, err)) return 2;
    // The font is tried before the run, so that a failure ends the session before any input is
    // read.
    if (o.png && !screenFont(err)) return 2;
    LineReader input(STDIN_FILENO);
    TextHost host(input, std::cout, files.trace(), realTime);
    Machine machine(host, MachineFolder(o.machine));
    std::optional<RunOutcome> outcome = runAndRecord(machine, o, files, err);
    if (!outcome) return 2;
    host.finish(machine, endingWords(*outcome));
    return exitStatusFor(*outcome);
}

}  // namespace mivo
