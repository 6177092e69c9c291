#include "front/headless/headless_host.h"

#include "front/headless/screen_dump.h"
#include "platform/machine.h"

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
        trace(m, std::string("@wait ") + waitIdiomName(idiom), true);
        if (waitObserver_) waitObserver_(m);
        Burst b;
        if (!nextBurst(b)) throw MachineEvent{MachineEvent::Kind::KeysExhausted};
        release(m, std::move(b));
    }
}

bool HeadlessHost::nextBurst(Burst& burst) {
    if (!bursts_.empty()) {
        burst = std::move(bursts_.front());
        bursts_.pop_front();
        return true;
    }
    std::string error;
    return parseNextBurst(script_, scriptPos_, burst, error) && !burst.empty();
}

bool HeadlessHost::keysLeft() const {
    if (!bursts_.empty()) return true;
    std::size_t pos = scriptPos_;
    Burst b;
    std::string error;
    return parseNextBurst(script_, pos, b, error) && !b.empty();
}

void HeadlessHost::release(Machine& m, Burst burst) {
    for (const MachineInput& input : burst) applyInput(m, input);
}

}  // namespace mivo
