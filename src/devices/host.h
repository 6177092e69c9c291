// What the machine needs from whoever runs it: a front-end (the terminal, or
// a headless key script) supplies keys, time, sound and the trace.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "devices/next_step.h"

namespace mivo {

class Machine;

// Why the program waits for a key; the trace names it.
enum class WaitIdiom { ReadKey, WaitAnyKey, Restart, Prompt, Key };
const char* waitIdiomName(WaitIdiom idiom);

// Something that happens to the machine itself, wherever the program is: it
// unwinds the run (or the whole session).
struct MachineEvent {
    enum class Kind { Restart, PowerOff, KeysExhausted, StepLimit };
    Kind kind;
};
const char* machineEventName(MachineEvent::Kind kind);  // restart, power-off, ...

// A failure of the host itself (the machine folder cannot be written): not a
// Mivo disk error, so it ends the program with a message.
struct HostFailure {
    std::string message;
};

class Host {
  public:
    virtual ~Host() = default;

    // Blocks until the keyboard buffer holds a key. Throws MachineEvent when
    // the machine is restarted or switched off, or headless keys run out.
    virtual void waitForKeys(Machine& m, WaitIdiom idiom) = 0;
    // Moves keys typed so far into the buffer without waiting.
    virtual void pumpKeys(Machine&) {}

    // Seconds on the machine's clock; headless time is virtual.
    virtual double now() = 0;
    virtual void sleepUntil(double t) = 0;
    // The speaker starts a tone (the timing is kept by the caller).
    virtual void tone(Machine&) {}
    // The end of a run silences a tone still sounding.
    virtual void silence(Machine&) {}
    // A busy pause of the program: counting from 1 to `count`.
    virtual void pause(Machine& m, long count) = 0;
    // A character cell was written: lets a terminal pace drawing to the machine's speed.
    virtual void cellWritten(Machine&) {}
    // The display mode changed, or output wants to be seen now.
    virtual void present(Machine&) {}

    // How many times a wait has found no key so far, so that a headless boot
    // can tell a batch that loops from one that reads keys (the step limit).
    virtual unsigned long waits() const { return 0; }

    // Something went wrong on the host that the Mivo cannot know about (a
    // full host disk, a diskette that cannot be put in): said where the user
    // looks, and the session goes on.
    virtual void notice(Machine&, std::string_view /*message*/) {}
    // The printer has received a printout (the machine folder's printer.txt):
    // a front-end in front of a user says where it went.
    virtual void printed(Machine&) {}

    // Trace lines (each begins with '@'); a dump of the screen follows when asked.
    virtual bool tracing() const { return false; }
    virtual void trace(Machine&, std::string_view, bool /*withDump*/) {}

    // What the player must do outside the Mivo's screen before the next key
    // wait can end (put a diskette in, restart): the program that asks says
    // so just before it waits for the key. The step holds for that wait: a
    // front-end shows it (the headless trace names it before each @wait)
    // until a key is taken, a restart or a power-off, then it is forgotten.
    void hint(const NextStep& step) { hint_ = step; }
    const std::optional<NextStep>& pendingHint() const { return hint_; }
    void forgetHint() { hint_.reset(); }

  private:
    std::optional<NextStep> hint_;
};

}  // namespace mivo
