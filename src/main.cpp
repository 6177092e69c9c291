// mivo: the simulated Mivo and its memory-options installer, VOMEM.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "front/common/command_line.h"
#include "front/common/machine_setup.h"
#include "front/session/headless_session.h"
#include "front/terminal/terminal.h"
#include "front/text/text_session.h"
#include "front/window/window_session.h"

using namespace mivo;

namespace {

int runInTerminal(const Options& o, std::string& err) {
    if (!::isatty(STDOUT_FILENO) || !::isatty(STDIN_FILENO)) {
        err = "the terminal front-end needs a terminal; give --keys for a headless run";
        return 1;
    }
    return runWithTerminal(
        [&](Host& host) {
            Machine machine(host, MachineFolder(o.machine));
            if (!setUpMachine(machine, o, err)) return 2;
            try {
                RunOutcome outcome = runProgram(machine, o);
                // A run of the installer alone keeps its last screen until a
                // key; a restart or power-off ends at once.
                if (o.mode == Options::Mode::Vomem && outcome == RunOutcome::End) keepScreenUntilKey(host, machine);
                return exitStatusFor(outcome);
            } catch (const HostFailure& f) {
                err = f.message;
                return 2;
            }
        },
        err);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options o;
    std::string err;
    if (!parseCommandLine(args, o, err)) {
        std::cerr << usageErrorText(err);
        return 1;
    }
    if (o.help) {
        std::cout << usageText();
        return 0;
    }
    if (o.version) {
        std::cout << "mivo " << MIVO_VERSION << "\n";
        return 0;
    }
    int status = o.window     ? runWindowSession(o, err)
                 : o.text       ? runTextSession(o, err)
                 : o.headless() ? runHeadlessSession(o, err)
                                : runInTerminal(o, err);
    if (status == 1 && !err.empty()) {
        std::cerr << usageErrorText(err);
    } else if (!err.empty()) {
        std::cerr << "mivo: " << err << "\n";
    }
    return status;
}
