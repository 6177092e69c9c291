// What the front-ends that run in real time in front of a user (a terminal,
// a window) share: their clock, drawing paced to the Mivo's speed, the
// program's busy pauses, a restart or power-off held until the run can
// unwind, the status message, and what the machine menu decided. A
// front-end supplies serve(): it draws and takes input until a key is in the
// keyboard buffer or its clock reaches a deadline.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "devices/host.h"
#include "front/common/pace.h"
#include "front/common/settings.h"
#include "front/common/status_message.h"
#include "front/live/machine_menu_runner.h"
#include "machine/machine_input.h"

namespace mivo {

class LiveHost : public Host {
  public:
    // Seconds since the front-end started.
    double now() override;
    // Serves the front-end meanwhile once a machine is known.
    void sleepUntil(double t) override;
    void pause(Machine& m, long count) override;
    void cellWritten(Machine& m) override;
    // Shown on the status line.
    void notice(Machine& m, std::string_view message) override;
    // Says on the status line where the printout went.
    void printed(Machine& m) override;
    // Takes the machine folder's remembered settings (the drive speed, the
    // speaker, the visual bell, the picture's scale); `fastDrive` (--fast-drive) makes the drive
    // fast for this run without remembering it.
    void useSettings(Machine& m, bool fastDrive);
    // The run has ended: its last screen stays, with `note` on the status
    // line, until a key comes (a restart or power-off from the menu too).
    void holdUntilKey(Machine& m, const std::string& note);

  protected:
    LiveHost() : start_(std::chrono::steady_clock::now()) {}

    // Serves the front-end (input, frames) until a key is in the buffer
    // (untilKey) or the clock reaches `deadline`.
    virtual void serve(Machine& m, double deadline, bool untilKey) = 0;
    // Waits `seconds` before any machine is known; keys stay queued.
    virtual void waitWithoutMachine(double seconds) = 0;

    // Applies a restart or power-off chosen meanwhile: the owed pace and a
    // tone still sounding end with the run. Throws MachineEvent.
    void throwPending(Machine& m);
    // Carries out what the closed machine menu left to the front-end.
    void takeMenuOutcome(Machine& m, const MenuOutcome& out);

    Machine* machine_ = nullptr;  // the machine served while the clock runs
    std::optional<MachineInput> pending_;
    StatusMessage message_;
    CellPace pace_;
    // The settings the machine menu shows (the speaker, the visual bell, and
    // the picture's scale where the front-end has one).
    MenuSettings front_;
    Settings settings_;  // as the settings file holds them

  private:
    // Writes the settings file when the menu changed a remembered setting.
    void rememberSettings(Machine& m);
    std::chrono::steady_clock::time_point start_;
    bool fastAsRemembered_ = false;  // the drive speed as the file or the command line left it
};

}  // namespace mivo
