// The line-mode front-end (`mivo --text`): at each key wait the screen's text
// (what changed since the last one read) goes to an output stream, then a line
// "-- waiting for a key" (with the next step in words where the program waits
// for one off its screen); lines typed on an input stream are keys. No
// terminal is needed: standard input and output may be pipes. Time is real
// when a person types (the input is a terminal), virtual otherwise.
#pragma once
#include <deque>
#include <ostream>
#include <string>

#include "devices/host.h"
#include "front/common/screen_text.h"
#include "front/text/line_reader.h"
#include "front/text/text_line.h"

namespace mivo {

class TextHost : public Host {
  public:
    // `trace` may be null. With `realTime` the drive's and the program's
    // waits take the host's time; else they count on a virtual clock.
    TextHost(LineReader& input, std::ostream& output, std::ostream* trace, bool realTime);

    void waitForKeys(Machine& m, WaitIdiom idiom) override;
    double now() override;
    void sleepUntil(double t) override;
    void pause(Machine& m, long count) override;
    void tone(Machine& m) override;
    unsigned long waits() const override { return waits_; }
    void notice(Machine& m, std::string_view message) override;
    bool tracing() const override { return trace_ != nullptr; }
    void trace(Machine& m, std::string_view line, bool withDump) override;

    // The run has ended: what changed since the last wait, then how it ended.
    void finish(Machine& m, const std::string& ending);

  private:
    // Reads lines until one types something; throws MachineEvent when the
    // input ends.
    void readLine(Machine& m, WaitIdiom idiom);
    void release(Machine& m, const TextStep& step);
    void say(const std::string& text);
    void sayChanges(Machine& m);

    LineReader& input_;
    std::ostream& out_;
    std::ostream* trace_;
    bool realTime_;
    double virtualNow_ = 0;
    double start_;
    unsigned long waits_ = 0;
    unsigned beeps_ = 0;
    bool capsLockSaid_ = false;  // the Mivo powers on with Caps Lock off
    ScreenChanges changes_;
    std::deque<TextStep> pending_;
};

}  // namespace mivo
