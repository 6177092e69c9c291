// mivo: the simulated Mivo and its memory-options installer, VOMEM.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "front/common/command_line.h"
#include "front/common/machine_setup.h"
#include "front/common/user_machine_folder.h"
#include "front/live/live_host.h"
#include "front/session/headless_session.h"
#include "front/terminal/terminal.h"
#include "front/text/text_session.h"
#include "front/window/failure_box.h"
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
            if (auto* live = dynamic_cast<LiveHost*>(&host)) live->useSettings(machine, o.fastDrive);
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

// Points the run at the machine folder in the user's data folder, making the
// folders above it that are missing; 0, or 2 with `err` set.
int useUserMachineFolder(Options& o, std::string& err) {
    auto folder = userMachineFolder(err);
    if (!folder || !makeUserMachineParents(*folder, err)) return 2;
    o.machine = folder->string();
    return 0;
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
    int status = 0;
    if (o.userMachine) status = useUserMachineFolder(o, err);
    if (status == 0) {
        status = o.window       ? runWindowSession(o, err)
                 : o.text       ? runTextSession(o, err)
                 : o.headless() ? runHeadlessSession(o, err)
                                : runInTerminal(o, err);
    }
    if (status == 1 && !err.empty()) {
        std::cerr << usageErrorText(err);
    } else if (!err.empty()) {
        std::cerr << "mivo: " << err << "\n";
    }
    // Started from the desktop, nobody reads standard error: the failure is
    // shown in a box as well, where a display is there to show one.
    if (o.userMachine && o.window && status != 0 && !err.empty()) showFailureBox("mivo: " + err);
    return status;
}
