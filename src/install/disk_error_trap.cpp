// First form of the trap: creating C:config.sys shows the reboot screen; any
// other failure ends the run. The full rule table comes with the install flow.
#include "install/disk_error_trap.h"

namespace mivo {
namespace {

Step rebootScreen(Run& run) {
    Console& c = run.console;
    c.clearScreen();
    c.moveCursor(12, 1);
    c.setColour(12);
    c.print("Reboot your Mivo to run this program");
    c.pause(100000);
    c.endRun();
    return Step::end();
}

}  // namespace

Step diskErrorTrap(Run& run, const DiskError& error) {
    if (error.drive == 'C' && error.op == FileOp::WriteOpen && error.name == "config.sys")
        return rebootScreen(run);
    run.console.endRun();
    return Step::end();
}

}  // namespace mivo
