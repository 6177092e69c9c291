#include "front/headless/headless_host.h"

#include <cctype>
#include <iostream>

#include "front/headless/screen_dump.h"
#include "machine/machine.h"

namespace mivo {

void HeadlessHost::trace(Machine& m, std::string_view line, bool withDump) {
    if (!trace_) return;
    *trace_ << line << '\n';
    if (withDump) *trace_ << screenDump(m.screen);
}

void HeadlessHost::pause(Machine&, long count) { now_ += static_cast<double>(count) * kSecondsPerCount; }

void HeadlessHost::waitForKeys(Machine& m, WaitIdiom idiom) {
    while (m.keyboard.empty()) {
        ++waits_;
        if (const auto& step = pendingHint()) trace(m, hintTraceLine(*step), false);
        trace(m, std::string("@wait ") + waitIdiomName(idiom), true);
        if (waitObserver_) waitObserver_(m);
        if (!releaseNextBurst(m)) throw MachineEvent{MachineEvent::Kind::KeysExhausted};
    }
}

bool HeadlessHost::releaseNextBurst(Machine& m) {
    if (!bursts_.empty()) {
        Burst b = std::move(bursts_.front());
        bursts_.pop_front();
        for (const MachineInput& input : b) release(m, input);
        return true;
    }
    if (!burstFollows(script_, scriptPos_)) return false;
    // The script was checked whole, so a burst ends at the next whitespace.
    // The position moves past it first: a restart inside the burst drops the
    // keys after it, and the next wait goes on with the next burst.
    std::size_t start = scriptPos_;
    while (std::isspace(static_cast<unsigned char>(script_[start]))) ++start;
    std::size_t end = start;
    while (end < script_.size() && !std::isspace(static_cast<unsigned char>(script_[end]))) ++end;
    scriptPos_ = end;
    std::string_view burst = std::string_view(script_).substr(start, end - start);
    std::size_t pos = 0;
    std::string error;
    walkNextBurst(
        burst, pos, [&](const MachineInput& input) { release(m, input); }, error);
    return true;
}

bool HeadlessHost::keysLeft() const { return !bursts_.empty() || burstFollows(script_, scriptPos_); }

void HeadlessHost::notice(Machine&, std::string_view message) { std::cerr << "mivo: " << message << '\n'; }

void HeadlessHost::release(Machine& m, const MachineInput& input) { applyInput(m, input); }

}  // namespace mivo
