#include "front/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "front/common/pace.h"
#include "front/common/status_view.h"
#include "front/live/machine_menu_runner.h"
#include "front/terminal/curses_wide.h"
#include "front/terminal/terminal_keys.h"
#include "machine/machine.h"

namespace mivo {
namespace {

// MIVO_TEST_CRASH_AT_WAIT=segv|abort|bus|fpe: the process crashes with that
// signal at its first key wait (for the tests of the terminal's restoration).
int crashSignalFromEnvironment() {
    const char* v = std::getenv("MIVO_TEST_CRASH_AT_WAIT");
    if (!v || !*v) return 0;
    if (std::strcmp(v, "abort") == 0) return SIGABRT;
    if (std::strcmp(v, "bus") == 0) return SIGBUS;
    if (std::strcmp(v, "fpe") == 0) return SIGFPE;
    return SIGSEGV;
}

bool isEnter(const RawKey& k) {
    return (k.kind == RawKey::Kind::Char && (k.value == '\r' || k.value == '\n')) ||
           (k.kind == RawKey::Kind::Code && k.value == KEY_ENTER);
}
bool isEsc(const RawKey& k) { return k.kind == RawKey::Kind::Char && k.value == 27; }
bool isCode(const RawKey& k, long code) { return k.kind == RawKey::Kind::Code && k.value == code; }

// What a terminal key means in the machine menu.
MenuKey menuKeyFor(const RawKey& k, int ctrlAltDelCode) {
    if (isEsc(k)) return {MenuKey::Kind::Back};
    if (isCode(k, KEY_F(11))) return {MenuKey::Kind::Close};
    if (isCode(k, KEY_F(12)) || isCode(k, ctrlAltDelCode)) return {MenuKey::Kind::Restart};
    if (isEnter(k)) return {MenuKey::Kind::Choose};
    if (k.kind == RawKey::Kind::Code) return {MenuKey::Kind::Move, menuMoveForKeyCode(static_cast<int>(k.value))};
    return {MenuKey::Kind::Other};
}

}  // namespace

TerminalHost::TerminalHost(TerminalDisplay& display, TerminalGuard& guard)
    : display_(display), guard_(guard), crashSignal_(crashSignalFromEnvironment()) {}

void TerminalHost::waitForKeys(Machine& m, WaitIdiom) {
    machine_ = &m;
    if (crashSignal_) {
        render(m);
        std::raise(crashSignal_);
    }
    serve(m, 0, true);
}

void TerminalHost::pumpKeys(Machine& m) {
    machine_ = &m;
    if (guard_.takeResize()) {
        display_.takeNewSize();
        dirty_ = true;
    }
    readKeys(m);
    throwPending(m);
    if (now() - lastFrame_ >= kFrameSeconds) render(m);
    if (!fits(m)) serve(m, 0, false);
}

void TerminalHost::tone(Machine& m) {
    machine_ = &m;
    // A flash in place of the tone where the visual bell is on; else the
    // speaker's tone where the host has a sound device, the terminal's bell
    // where it has none (unless the visual bell is off); nothing while the
    // speaker is muted.
    if (front_.visualBell == VisualBell::On) {
        display_.flash();
        return;
    }
    if (front_.speakerMuted) return;
    if (!speaker_.play(m.toneEnd() - Machine::kToneSeconds, Machine::kToneSeconds) &&
        flashInPlaceOfTone(front_.visualBell, false))
        display_.bell();
}

void TerminalHost::silence(Machine&) { speaker_.stop(); }

void TerminalHost::present(Machine& m) {
    machine_ = &m;
    render(m);
    if (!fits(m)) serve(m, 0, false);
}

bool TerminalHost::fits(const Machine& m) const { return display_.layoutFor(m.screen.columns()).fits; }

void TerminalHost::serve(Machine& m, double deadline, bool untilKey) {
    for (;;) {
        if (guard_.takeResize()) {
            display_.takeNewSize();
            dirty_ = true;
        }
        readKeys(m);
        throwPending(m);
        message_.expire(now());
        render(m);
        bool ok = fits(m);
        double t = now();
        if (ok && untilKey && !m.keyboard.empty()) return;
        if (ok && !untilKey && t >= deadline) return;
        double timeout = (ok && !untilKey) ? deadline - t : -1;
        if (auto left = message_.secondsLeft(t)) timeout = timeout < 0 ? *left : std::min(timeout, *left);
        waitForInput(timeout);
    }
}

void TerminalHost::waitForInput(double timeout) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {guard_.wakeFd(), POLLIN, 0}};
    int ms = timeout < 0 ? -1 : static_cast<int>(std::ceil(timeout * 1000));
    int n = ::poll(fds, guard_.wakeFd() >= 0 ? 2 : 1, ms);
    if (n < 0 && errno != EINTR) {
        // The terminal is gone (its input failed): wait out the time without it.
        if (ms > 0) {
            timespec ts{ms / 1000, (ms % 1000) * 1000000L};
            ::nanosleep(&ts, nullptr);
        }
    }
    if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
        // The terminal hung up (and SIGHUP was ignored): no key can come any
        // more, and polling again would return at once. The machine goes off.
        pending_ = MachineInput{MachineInput::Kind::PowerOff, {}};
    }
}

void TerminalHost::readKeys(Machine& m) {
    while (!pending_) {
        RawKey raw = display_.readKey();
        if (raw.kind == RawKey::Kind::None) return;
        FrontKey key = raw.kind == RawKey::Kind::Char
                           ? keyForCharacter(static_cast<unsigned long>(raw.value))
                           : keyForKeyCode(static_cast<int>(raw.value), display_.ctrlAltDelCode());
        if (std::optional<MachineInput> typed = typedInput(key)) {
            applyInput(m, *typed);
        } else if (key.kind == FrontKey::Kind::Menu) {
            if (fits(m)) runMenu(m);  // not while the screen cannot be shown
        } else if (key.kind == FrontKey::Kind::Restart) {
            pending_ = MachineInput{MachineInput::Kind::Restart, {}};
        }
    }
}

void TerminalHost::render(Machine& m) {
    TerminalLayout l = display_.layoutFor(m.screen.columns());
    std::u32string status = statusLine(statusViewOf(m, message_.text()), l.statusWidth());
    if (!dirty_ && m.screen.generation() == drawnGeneration_ && status == drawnStatus_) return;
    display_.draw(m.screen, status, menu_ ? &*menu_ : nullptr);
    dirty_ = false;
    drawnGeneration_ = m.screen.generation();
    drawnStatus_ = status;
    lastFrame_ = now();
}

RawKey TerminalHost::menuKey(Machine& m, const MenuView& view) {
    menu_ = view;
    dirty_ = true;
    for (;;) {
        if (guard_.takeResize()) {
            display_.takeNewSize();
            dirty_ = true;
        }
        message_.expire(now());
        render(m);
        RawKey k = display_.readKey();
        if (k.kind != RawKey::Kind::None) return k;
        if (pending_) return RawKey{RawKey::Kind::Char, 27};  // the terminal is gone: close the menu
        waitForInput(message_.secondsLeft(now()).value_or(-1));
    }
}

void TerminalHost::runMenu(Machine& m) {
    MenuOutcome out = runMachineMenu(m, front_, [&](const MenuView& view) {
        RawKey k = menuKey(m, view);
        if (pending_) return MenuKey{MenuKey::Kind::Close};  // the terminal is gone
        return menuKeyFor(k, display_.ctrlAltDelCode());
    });
    takeMenuOutcome(m, out);
    menu_.reset();
    dirty_ = true;
    render(m);
}

}  // namespace mivo
