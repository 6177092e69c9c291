// COMMAND.COM run as a program: a second command interpreter, until EXIT.
// The batch that started it waits and goes on afterwards.
#include "dos/programs/builtin_programs.h"
#include "dos/shell/prompt.h"
#include "dos/session/system_files.h"

namespace mivo {

int runCommandProgram(ProgramCall& call) {
    DosSession& s = call.dos;
    std::optional<BatchFile> outer = std::move(s.batch);
    bool echo = s.echo;
    s.batch.reset();
    s.echo = true;
    s.console("\r\nMivo Disk Operating System\r\n");
    s.console(std::string("Version ") + kDosVersion + " for the Mivo\r\n");
    s.blankLineBeforePrompt = true;
    commandLoop(s, true);
    s.exitRequested = false;
    s.batch = std::move(outer);
    s.echo = echo;
    return 0;
}

}  // namespace mivo
