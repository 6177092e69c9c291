// MODE.COM: the display mode. MODE BW80 / CO80 / 80 select the 80-column text
// mode, MODE BW40 / CO40 / 40 the 40-column one; selecting clears the screen.
#include "dos/disks/dos_path.h"
#include "dos/programs/builtin_programs.h"
#include "dos/session/command_parse.h"

namespace mivo {

int runModeProgram(ProgramCall& call) {
    DosSession& s = call.dos;
    auto args = splitArguments(call.tail);
    if (args.size() != 1) {
        s.outLine("Invalid parameters");
        return 1;
    }
    std::string a = upperCase(args[0]);
    DisplayMode mode;
    if (a == "BW80" || a == "CO80" || a == "80") {
        mode = DisplayMode::Text80;
    } else if (a == "BW40" || a == "CO40" || a == "40") {
        mode = DisplayMode::Text40;
    } else {
        s.outLine("Invalid parameters");
        return 1;
    }
    Machine& m = s.machine;
    m.screen.setMode(mode);
    m.screen.showCursor(true);
    s.blankLineBeforePrompt = false;
    m.trace(std::string("@mode ") + (mode == DisplayMode::Text80 ? "80" : "40"));
    m.host.present(m);
    return 0;
}

}  // namespace mivo
