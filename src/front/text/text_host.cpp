/*
 * Runs the machine's key waits as a dialogue in lines of text. A wait takes the next step from a
 * queue; when the queue is empty, readLine prints what changed on the screen, reads a line and
 * queues the steps it parses to. Beeps and Caps Lock changes are noted between reads and told with
 * the next screen changes. Time comes from the steady clock or from a virtual one that moves only
 * when something sleeps.
 */
#include "front/text/text_host.h"

#include <chrono>
#include <thread>

#include "front/common/next_step_text.h"
#include "front/common/pace.h"
#include "front/common/status_view.h"
#include "front/headless/screen_dump.h"
#include "machine/machine.h"

namespace mivo {
namespace {

double steadySeconds() {
    // The steady clock does not jump when the system's time of day is set, so waits keep their
    // length.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Single keys or a command line: the prompt takes a line, every other wait a key.
bool waitsForCommandLine(WaitIdiom idiom) { return idiom == WaitIdiom::Prompt; }

}  // namespace

TextHost::TextHost(LineReader& input, std::ostream& output, std::ostream* trace, bool realTime)
    : input_(input), out_(output), trace_(trace), realTime_(realTime), start_(steadySeconds()) {}

double TextHost::now() { return realTime_ ? steadySeconds() - start_ : virtualNow_; }

void TextHost::sleepUntil(double t) {
    if (!realTime_) {
        // The virtual clock jumps straight to t and never goes back; a time already past changes
        // nothing.
        if (t > virtualNow_) virtualNow_ = t;
        return;
    }
    const double left = t - now();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

void TextHost::pause(Machine&, long count) { sleepUntil(now() + static_cast<double>(count) * kSecondsPerCount); }

void TextHost::tone(Machine&) { ++beeps_; }

void TextHost::notice(Machine&, std::string_view message) {
    out_ << "-- " << message << '\n';
    out_.flush();
}

void TextHost::trace(Machine& m, std::string_view line, bool withDump) {
    if (!trace_) return;
    *trace_ << line << '\n';
    if (withDump) *trace_ << screenDump(m.screen);
}

void TextHost::say(const std::string& text) { out_ << text; }

void TextHost::sayChanges(Machine& m) {
    say(changes_.next(m.screen));
    // However many tones came since the last report, they make one line.
    if (beeps_ > 0) say("-- beep\n");
    beeps_ = 0;
    // The program may switch the Mivo's Caps Lock: letters typed then come out
    // in the other case.
    if (m.keyboard.capsLock() != capsLockSaid_) {
        capsLockSaid_ = m.keyboard.capsLock();
        say(capsLockSaid_ ? "-- Caps Lock on\n" : "-- Caps Lock off\n");
    }
}

void TextHost::waitForKeys(Machine& m, WaitIdiom idiom) {
    // One step is released per turn. A step that leaves the keyboard buffer empty, such as one
    // without a key, counts as a wait of its own and the loop goes round again.
    while (m.keyboard.empty()) {
        ++waits_;
        if (const auto& step = pendingHint()) trace(m, hintTraceLine(*step), false);
        trace(m, std::string("@wait ") + waitIdiomName(idiom), true);
        // Keys typed ahead on a line go one wait after another, unread.
        if (pending_.empty()) readLine(m, idiom);
        // The step is moved out and popped before release(), which may clear pending_ and would
        // destroy a step still in it.
        TextStep step = std::move(pending_.front());
        pending_.pop_front();
        release(m, step);
    }
}

void TextHost::readLine(Machine& m, WaitIdiom idiom) {
    sayChanges(m);
    // The step the program waits for off its screen, in words with the
    // tokens that do it.
    const StatusView status = statusViewOf(m, {});
    const std::string waiting = status.nextStep
                                    ? "-- waiting for a key. " + nextStepWords(*status.nextStep, status.diskette, true)
                                    : "-- waiting for a key";
    // A rejected line types nothing and only the waiting line is said again; the screen changes
    // were printed once, before the loop.
    for (;;) {
        say(waiting + "\n");
        out_.flush();
        std::string line;
        LineReader::Result got = input_.next(line);
        // The exception leaves through waitForKeys, as no further key can fill the buffer.
        if (got == LineReader::Result::End) throw MachineEvent{MachineEvent::Kind::KeysExhausted};
        if (got == LineReader::Result::TooLong) {
            say("-- the line is too long: nothing typed\n");
            continue;
        }
        TextLine parsed;
        std::string error;
        if (!parseTextLine(line, waitsForCommandLine(idiom), parsed, error)) {
            say("-- " + error + ": nothing typed\n");
            continue;
        }
        if (parsed.readScreen) say(changes_.whole(m.screen));
        // A line that only asked for the screen has no steps, so the wait goes on with another
        // line.
        if (parsed.steps.empty()) continue;
        for (TextStep& step : parsed.steps) pending_.push_back(std::move(step));
        return;
    }
}

void TextHost::release(Machine& m, const TextStep& step) {
    for (const MachineInput& input : step) {
        // Steps typed ahead of a restart or power-off are dropped, so they do not reach the
        // machine afterwards. The rest of this step still runs, since the loop walks the caller's
        // own copy.
        if (input.kind == MachineInput::Kind::Restart || input.kind == MachineInput::Kind::PowerOff) pending_.clear();
        std::string said = applyInput(m, input);
        if (!said.empty()) notice(m, said);
    }
}

void TextHost::finish(Machine& m, const std::string& ending) {
    sayChanges(m);
    say("-- " + ending + "\n");
    out_.flush();
}

}  // namespace mivo
