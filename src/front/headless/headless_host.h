// The headless front-end: keys from a script, virtual time, and the trace.
#pragma once
#include <deque>
#include <functional>
#include <ostream>

#include "devices/host.h"
#include "front/common/pace.h"
#include "front/headless/key_script.h"

namespace mivo {

class HeadlessHost : public Host {
  public:
    // `trace` may be null: no trace is written.
    HeadlessHost(std::vector<Burst> bursts, std::ostream* trace)
        : bursts_(bursts.begin(), bursts.end()), trace_(trace) {}
    // A whole script, already validated: each burst's keys are read from its
    // text as it is released, so a long script costs its text and no more.
    struct Script {
        explicit Script(std::string t) : text(std::move(t)) {}
        std::string text;
    };
    HeadlessHost(Script script, std::ostream* trace) : script_(std::move(script.text)), trace_(trace) {}

    void waitForKeys(Machine& m, WaitIdiom idiom) override;
    double now() override { return now_; }
    void sleepUntil(double t) override {
        if (t > now_) now_ = t;
    }
    void pause(Machine& m, long count) override;
    bool tracing() const override { return trace_ != nullptr; }
    void trace(Machine& m, std::string_view line, bool withDump) override;
    // Said on standard error, where a headless run's user looks.
    void notice(Machine& m, std::string_view message) override;

    // Called at every wait that releases a burst (each @wait), after its trace.
    void setWaitObserver(std::function<void(const Machine&)> observer) { waitObserver_ = std::move(observer); }

    bool keysLeft() const;
    // Keys that wait since the last wait count as a wait for the session's
    // step limit (a boot that reads keys is not looping).
    unsigned long waits() const override { return waits_; }

  private:
    // Types the next burst's keys, read from the script as they go; false
    // when no burst is left.
    bool releaseNextBurst(Machine& m);
    void release(Machine& m, const MachineInput& input);
    std::deque<Burst> bursts_;
    std::string script_;
    std::size_t scriptPos_ = 0;
    std::ostream* trace_;
    double now_ = 0;
    unsigned long waits_ = 0;
    std::function<void(const Machine&)> waitObserver_;
};

}  // namespace mivo
