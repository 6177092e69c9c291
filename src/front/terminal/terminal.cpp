/*
 * Brackets a run on the terminal: the guard is armed before the display opens, and both are undone
 * in reverse order whether the body returns or throws.
 */
#include "front/terminal/terminal.h"

#include "front/terminal/terminal_display.h"
#include "front/terminal/terminal_guard.h"
#include "front/terminal/terminal_host.h"
#include "front/terminal/terminal_type.h"

namespace mivo {

void keepScreenUntilKey(Host& host, Machine& m) {
    if (auto* terminal = dynamic_cast<TerminalHost*>(&host))
        terminal->holdUntilKey(m, "The run has ended: press a key to leave");
}

int runWithTerminal(const std::function<int(Host&)>& body, std::string& error) {
    if (!useUtf8Locale(error)) return 2;
    TerminalGuard guard;
    if (!guard.arm(error)) return 2;
    TerminalDisplay display;
    if (!display.open(error)) return 2;
    // Until this call a fatal signal restores only the modes and flags, as the guard has no bytes
    // to write.
    guard.setResetSequence(display.resetSequence());
    TerminalHost host(display, guard);
    int status = 0;
    try {
        status = body(host);
    } catch (...) {
        display.close();
        guard.restore();
        throw;
    }
    display.close();
    guard.restore();
    return status;
}

}  // namespace mivo
