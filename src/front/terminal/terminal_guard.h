// The terminal as the program found it, put back on every way out: a normal
// end, SIGTERM, SIGHUP, SIGINT, SIGQUIT, and a crash (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL), after which the signal is raised again so the exit status
// tells what happened. Also the self-pipe that wakes the input wait when the
// terminal is resized.
#pragma once
#include <string>

namespace mivo {

class TerminalGuard {
  public:
    TerminalGuard() = default;
    TerminalGuard(const TerminalGuard&) = delete;
    TerminalGuard& operator=(const TerminalGuard&) = delete;
    ~TerminalGuard() { restore(); }

    // Saves the terminal modes of stdin and stdout and stdin's file flags, and
    // installs the signal handlers. Only one guard may be armed at a time.
    bool arm(std::string& error);

    // The bytes that take the terminal out of full-screen mode (attributes
    // off, cursor shown, keypad off, main screen back), written by a signal
    // handler before it restores the modes.
    void setResetSequence(const std::string& bytes);

    // Puts the saved modes and flags back and the previous signal handlers.
    // Safe to call more than once.
    void restore();

    // Readable when a resize (SIGWINCH) has come; takeResize() empties it.
    int wakeFd() const;
    bool takeResize();
};

}  // namespace mivo
