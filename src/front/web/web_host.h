// The machine's front-end in a browser page: keys and controls from the page,
// the page's clock, the canvas, Web Audio, and the shelf saved to the
// browser's storage after each completed file replacement. Every wait
// suspends the program on a promise the page resolves; nothing spins.
#pragma once
#include <cstdint>
#include <string>

#include "devices/host.h"
#include "front/common/pace.h"
#include "front/common/screen_text.h"
#include "front/common/status_message.h"
#include "front/common/status_view.h"
#include "front/web/canvas_painter.h"
#include "front/web/page_bridge.h"

namespace mivo {

class WebHost : public Host {
  public:
    explicit WebHost(const PsfFont& font) : painter_(font), start_(page::clockMs()) {}

    void waitForKeys(Machine& m, WaitIdiom idiom) override;
    void pumpKeys(Machine& m) override;
    double now() override { return (page::clockMs() - start_) / 1000.0; }
    void sleepUntil(double t) override;
    void tone(Machine& m) override;
    void silence(Machine& m) override;
    void pause(Machine& m, long count) override;
    void cellWritten(Machine& m) override;
    void present(Machine& m) override;
    unsigned long waits() const override { return waits_; }
    void notice(Machine& m, std::string_view message) override;

    // Draws the screen and the machine's state where they changed.
    void render(Machine& m);
    // The machine is switched off: nothing of it may be used any more.
    void forget() {
        machine_ = nullptr;
        drawnOnce_ = false;
        statusShown_ = false;
        message_.clear();
    }

  private:
    // Applies what the user did since last time; a restart or power-off
    // throws MachineEvent from here.
    void takeInputs(Machine& m);
    // Suspends until the clock reaches `deadline`, taking the user's input as
    // it comes.
    void serveUntil(Machine& m, double deadline);
    void showMessage(std::string text);

    CanvasPainter painter_;
    double start_;
    Machine* machine_ = nullptr;
    unsigned long waits_ = 0;

    std::uint64_t drawnGeneration_ = 0;
    bool drawnOnce_ = false;
    StatusView shownStatus_;
    bool statusShown_ = false;
    StatusMessage message_;

    ScreenChanges spoken_;  // the screen as text, as read out at the last key wait
    CellPace pace_;         // drawing paced to the Mivo's speed, as in the other front-ends
    double lastYield_ = 0;
};

}  // namespace mivo
