/*
 * Records the terminal's modes and flags, and puts them back on a normal exit through restore() or
 * on a fatal signal through its handler. Both ways meet in restoreModes(), which acts once per
 * arm(). The state is global because a handler receives nothing but the signal number, so one
 * guard at a time can be armed. A resize signal becomes a byte in a pipe: wakeFd() is the end to
 * wait on, and takeResize() empties it.
 */
#include "front/terminal/terminal_guard.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace mivo {
namespace {

// Everything a signal handler needs, kept where it can reach it without
// allocating or locking.
struct SavedState {
    volatile sig_atomic_t armed = 0;
    volatile sig_atomic_t restored = 0;
    termios stdinModes{};
    termios stdoutModes{};
    bool haveStdinModes = false;
    bool haveStdoutModes = false;
    int stdinFlags = -1;
    // A fixed buffer, so the handler needs no allocation.
    std::array<char, 512> reset{};
    volatile sig_atomic_t resetLength = 0;
    int pipeRead = -1;
    int pipeWrite = -1;
};
SavedState g;

constexpr std::array<int, 10> kFatalSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                               SIGABRT, SIGBUS, SIGFPE, SIGILL,  SIGTRAP};
// Signals a caller may have set to be ignored (nohup): left ignored.
bool mayBeIgnored(int sig) { return sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT; }

// `installed` is true only where our handler went in, so signals left alone are not touched on the
// way back.
struct OldAction {
    int sig = 0;
    struct sigaction action {};
    bool installed = false;
};
std::array<OldAction, kFatalSignals.size()> gOld{};
OldAction gOldWinch{};

// Async-signal-safe: write(), tcsetattr() and fcntl() only.
void restoreModes() {
    if (!g.armed || g.restored) return;
    // Set before the work, so that a second fatal signal arriving midway does not start it again.
    g.restored = 1;
    if (g.resetLength > 0) {
        const char* p = g.reset.data();
        auto left = static_cast<std::size_t>(g.resetLength);
        while (left > 0) {
            ssize_t n = ::write(STDOUT_FILENO, p, left);
            // Gives up on the bytes after a failed write but still goes on to the modes below.
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    if (g.haveStdoutModes) ::tcsetattr(STDOUT_FILENO, TCSANOW, &g.stdoutModes);
    if (g.haveStdinModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g.stdinModes);
    if (g.stdinFlags >= 0) ::fcntl(STDIN_FILENO, F_SETFL, g.stdinFlags);
}

// The signal is blocked while its handler runs, so the raise() below stays pending until the
// return.
void onFatalSignal(int sig) {
    int saved = errno;
    restoreModes();
    // Hand the signal on as if we had never been here: the previous handler
    // (the default, which ends the process with this signal) takes it when
    // this handler returns.
    for (const OldAction& o : gOld)
        if (o.sig == sig && o.installed) ::sigaction(sig, &o.action, nullptr);
    ::raise(sig);
    errno = saved;
}

void onResize(int) {
    int saved = errno;
    if (g.pipeWrite >= 0) {
        char c = 'W';
        [[maybe_unused]] ssize_t n = ::write(g.pipeWrite, &c, 1);
    }
    errno = saved;
}

bool makePipe(std::string& error) {
    int fds[2];
    // Non-blocking on both ends: a full pipe cannot stall the resize handler, and an empty one
    // ends the loop in takeResize().
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    g.pipeRead = fds[0];
    g.pipeWrite = fds[1];
    return true;
}

}  // namespace

bool TerminalGuard::arm(std::string& error) {
    if (g.armed) {
        error = "the terminal is already in use";
        return false;
    }
    // Fails when the descriptor is not a terminal, for instance when redirected; its modes are
    // then skipped on restoring.
    g.haveStdinModes = ::tcgetattr(STDIN_FILENO, &g.stdinModes) == 0;
    g.haveStdoutModes = ::tcgetattr(STDOUT_FILENO, &g.stdoutModes) == 0;
    g.stdinFlags = ::fcntl(STDIN_FILENO, F_GETFL);
    g.resetLength = 0;
    g.restored = 0;
    // The pipe exists before the handlers go in, and `armed` is set last, so a failure here leaves
    // nothing armed.
    if (!makePipe(error)) return false;

    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = onFatalSignal;
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        int sig = kFatalSignals[i];
        OldAction& o = gOld[i];
        o.sig = sig;
        o.installed = false;
        if (::sigaction(sig, nullptr, &o.action) != 0) continue;
        if (mayBeIgnored(sig) && o.action.sa_handler == SIG_IGN) continue;
        o.installed = ::sigaction(sig, &sa, nullptr) == 0;
    }
    struct sigaction winch {};
    sigemptyset(&winch.sa_mask);
    winch.sa_handler = onResize;
    winch.sa_flags = SA_RESTART;
    gOldWinch.sig = SIGWINCH;
    gOldWinch.installed = ::sigaction(SIGWINCH, &winch, &gOldWinch.action) == 0;
    g.armed = 1;
    return true;
}

void TerminalGuard::setResetSequence(const std::string& bytes) {
    // Bytes beyond the buffer's 512 are dropped.
    std::size_t n = std::min(bytes.size(), g.reset.size());
    // The length is zero during the copy, so a signal arriving then does not write half-copied
    // bytes.
    g.resetLength = 0;
    std::memcpy(g.reset.data(), bytes.data(), n);
    g.resetLength = static_cast<sig_atomic_t>(n);
}

void TerminalGuard::restore() {
    if (!g.armed) return;
    // The normal way out has already left full-screen mode (endwin); only
    // the modes and flags are put back here.
    g.resetLength = 0;
    restoreModes();
    for (OldAction& o : gOld) {
        if (o.installed) ::sigaction(o.sig, &o.action, nullptr);
        o.installed = false;
    }
    if (gOldWinch.installed) ::sigaction(SIGWINCH, &gOldWinch.action, nullptr);
    gOldWinch.installed = false;
    // Closed only after the old resize action is back, so that onResize() does not write to a
    // closed descriptor.
    if (g.pipeRead >= 0) ::close(g.pipeRead);
    if (g.pipeWrite >= 0) ::close(g.pipeWrite);
    g.pipeRead = g.pipeWrite = -1;
    g.armed = 0;
}

int TerminalGuard::wakeFd() const { return g.pipeRead; }

bool TerminalGuard::takeResize() {
    // Several resizes since the last call count as one: three waiting bytes give a single true.
    bool any = false;
    char buf[64];
    while (g.pipeRead >= 0 && ::read(g.pipeRead, buf, sizeof buf) > 0) any = true;
    return any;
}

}  // namespace mivo
