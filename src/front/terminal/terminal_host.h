// The machine's front-end in a real terminal: keys as they are typed, real
// time, the bell, drawing paced to the Mivo's speed, the status line and the
// machine menu. Every wait blocks in poll() on the terminal and the resize
// pipe; nothing spins.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "front/audio/speaker.h"
#include "front/live/live_host.h"
#include "front/terminal/terminal_display.h"
#include "front/terminal/terminal_guard.h"

namespace mivo {

class TerminalHost : public LiveHost {
  public:
    TerminalHost(TerminalDisplay& display, TerminalGuard& guard);

    void waitForKeys(Machine& m, WaitIdiom idiom) override;
    void pumpKeys(Machine& m) override;
    void tone(Machine& m) override;
    void silence(Machine& m) override;
    void present(Machine& m) override;

  private:
    // Serves the terminal (keys, resizes, frames) until a key is in the
    // buffer (untilKey) or the clock reaches `deadline`, and never returns
    // while the terminal is too small for the Mivo screen.
    void serve(Machine& m, double deadline, bool untilKey) override;
    void waitWithoutMachine(double seconds) override { waitForInput(seconds); }
    void readKeys(Machine& m);
    void render(Machine& m);
    bool fits(const Machine& m) const;
    // Blocks until input, a resize, or `timeout` seconds (negative: no limit).
    void waitForInput(double timeout);

    void runMenu(Machine& m);
    // Draws `view` over the screen and blocks until a key comes.
    RawKey menuKey(Machine& m, const MenuView& view);

    TerminalDisplay& display_;
    TerminalGuard& guard_;

    std::optional<MenuView> menu_;

    bool dirty_ = true;
    std::uint64_t drawnGeneration_ = 0;
    std::u32string drawnStatus_;
    double lastFrame_ = -1;

    int crashSignal_ = 0;  // test hook: MIVO_TEST_CRASH_AT_WAIT
    Speaker speaker_;
};

}  // namespace mivo
