// The simulated DOS while the machine is on: current drive and directories,
// ECHO and BREAK, PATH, the running batch file, and where a command's output
// goes (the screen, a file, NUL or the printer).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/memory_options/memory_option.h"
#include "dos/session/environment.h"
#include "dos/session/teletype.h"
#include "machine/machine.h"

namespace mivo {

struct ProgramEntry;

// Ctrl+Break was noticed: unwinds the command that is running ("^C" is shown).
struct BreakSignal {};
// A critical disk error was answered with Abort (or Ignore): unwinds the command.
struct CommandAbort {};

// The batch file that is running: its place is a byte offset into the file.
struct BatchFile {
    char drive = 'C';
    std::string path;  // absolute DOS path on that drive, "\START.BAT"
    std::size_t offset = 0;
    std::vector<std::string> params;  // %0, %1, ... (SHIFT drops the first)
    std::string name() const { return std::string(1, drive) + ":" + path; }
};

// Where a redirected command's output goes, as it comes.
class OutputSink {
  public:
    virtual ~OutputSink() = default;
    virtual void write(std::string_view text) = 0;
};

class DosSession {
  public:
    // `maxSteps` 0: no step limit.
    DosSession(Machine& m, unsigned long maxSteps) : machine(m), tty(m), maxSteps_(maxSteps) {
        env.set("COMSPEC", "A:\\COMMAND.COM");
    }
    DosSession(const DosSession&) = delete;
    DosSession& operator=(const DosSession&) = delete;

    Machine& machine;
    Teletype tty;

    char currentDrive = 'A';
    bool echo = true;
    bool breakOn = false;
    // SET's strings; PATH (directories separated by ';') and PROMPT among them.
    Environment env;
    std::string pathSetting() const { return env.get("PATH").value_or(std::string()); }
    // Empty: the drive and ">".
    std::string promptSetting() const { return env.get("PROMPT").value_or(std::string()); }
    // Command interpreters started as programs (COMMAND) and not yet ended.
    int nestedInterpreters = 0;
    bool forRunning = false;  // a FOR's command is running (FOR cannot be nested)
    int errorLevel = 0;
    std::optional<BatchFile> batch;
    // A command ran at the prompt or with ECHO on: a blank line goes before
    // the next prompt (CLS and a drive change leave none).
    bool blankLineBeforePrompt = false;
    std::string lineTemplate;  // the last line typed, for F1 and F3
    bool printInstalled = false;
    bool memoryDisk = false;  // a driver has set up drive C:
    // The built-in programs by name (the programs' table, given at boot), so
    // that the shell runs a program file's code without sitting on it.
    const ProgramEntry* (*programTable)(std::string_view name) = nullptr;
    bool exitRequested = false;  // EXIT was typed in a second command interpreter
    // The memory in force since boot: the system board's, or what the
    // memory-expansion driver set up.
    MemoryInForce memory;

    // The drive a letter names, when this machine has it now (A:, and C:
    // while the memory disk is set up); nullptr otherwise.
    Drive* drive(char letter);
    // The current directory of a drive: "\" or "\OPTSET".
    std::string currentDir(char letter) const;
    void setCurrentDir(char letter, std::string dir);

    // Standard output of the running command: the screen, or what a
    // redirection captures.
    void out(std::string_view text);
    void outLine(std::string_view text) {
        out(text);
        out("\r\n");
    }
    // The console itself, never redirected (critical errors, Ctrl+Break).
    void console(std::string_view text) { tty.write(text); }
    // Sends standard output to a sink (a file written as output comes, a
    // pipe's buffer, a device) until the old sink is put back; nullptr: the screen.
    OutputSink* redirectOutput(OutputSink* sink) {
        OutputSink* old = sink_;
        sink_ = sink;
        return old;
    }

    // Standard input redirected from a file (or a pipe): its text, or none.
    std::optional<std::string> input;

    // Blocks until a key comes; `traceKey` records it as @key.
    std::string readKey(WaitIdiom idiom, bool traceKey = true);
    // Whether Ctrl+Break is pending: it is taken out of the keyboard buffer
    // together with the keys typed before it, as the break key flushes them.
    bool breakPending();
    // When Ctrl+Break is pending: shows "^C" and throws BreakSignal.
    void checkBreak();

    // One more batch line runs. Throws MachineEvent StepLimit when the
    // limit of lines without a key wait between them is reached.
    void countBatchStep();

    void trace(std::string_view line) { machine.trace(line); }

  private:
    OutputSink* sink_ = nullptr;
    std::array<std::string, 26> dirs_{};
    unsigned long maxSteps_;
    unsigned long steps_ = 0;
    unsigned long waitsSeen_ = 0;
};

// Waits for a key as a DOS prompt does: Ctrl+C shows "^C" and throws
// BreakSignal; any other key is returned.
std::string readKeyOrBreak(DosSession& s);

// Asks a Y/N question on standard output and echoes the answer; true for Y.
// Other keys are ignored; Ctrl+Break shows "^C" and throws BreakSignal.
bool askYesNo(DosSession& s, std::string_view question);

// A trace line's text: control bytes shown as '?', code page 437 as UTF-8.
std::string traceText(std::string_view cp437Text);

}  // namespace mivo
