// COMMAND.COM run as a program: a second command interpreter, until EXIT.
// The batch that started it waits and goes on afterwards. Each one holds
// memory while it runs (CHKDSK shows it) and works on a copy of the
// environment; past the memory there is, it does not start.
#include "dos/programs/builtin_programs.h"
#include "dos/programs/program_memory.h"
#include "dos/session/system_files.h"
#include "dos/shell/prompt.h"

namespace mivo {

namespace {

// The memory and the environment of a second command interpreter, given
// back when it ends, however it ends.
class NestedInterpreter {
  public:
    explicit NestedInterpreter(DosSession& s) : s_(s), env_(s.env) { ++s_.nestedInterpreters; }
    ~NestedInterpreter() {
        --s_.nestedInterpreters;
        s_.env = std::move(env_);
    }
    NestedInterpreter(const NestedInterpreter&) = delete;
    NestedInterpreter& operator=(const NestedInterpreter&) = delete;

  private:
    DosSession& s_;
    Environment env_;
};

}  // namespace

int runCommandProgram(ProgramCall& call) {
    DosSession& s = call.dos;
    if (freeProgramBytes(s) < kInterpreterStartBytes) {
        s.outLine("Program too big to fit in memory");
        return 1;
    }
    NestedInterpreter nested(s);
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
