#include "front/audio/tone_schedule.h"

#include <algorithm>
#include <cmath>

namespace mivo {

std::uint64_t ToneSchedule::lengthOf(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<std::uint64_t>(std::llround(seconds * kToneHz)) * kPeriod;
}

void ToneSchedule::add(double start, double seconds) {
    std::uint64_t length = lengthOf(seconds);
    if (length == 0) return;
    std::uint64_t earliest = played_ + kLeadSamples;
    std::uint64_t at = earliest;
    std::uint64_t end = lastEnd();
    if (end > played_) {
        // The tone before is still in the stream: keep the time between the
        // two, but never overlap it, and never wait much longer than a tone
        // asked for in silence would (the device pulls the stream a buffer
        // at a time, so where the clock falls in it varies by that much).
        double offset = std::round((start - anchorTime_) * kSampleRate);
        std::uint64_t mapped = offset <= 0 ? anchorSample_ : anchorSample_ + static_cast<std::uint64_t>(offset);
        at = std::clamp(mapped, end, std::max(end, earliest + kLeadSamples));
        if (at == end) {
            // Directly after it: the tone goes on, and whole periods keep the phase.
            tones_.back().end += length;
            return;
        }
    }
    tones_.push_back({at, at + length});
    anchorTime_ = start;
    anchorSample_ = at;
}

void ToneSchedule::cut() {
    while (!tones_.empty() && tones_.back().start >= played_) tones_.pop_back();
    if (tones_.empty() || tones_.back().end <= played_) return;
    Span& now = tones_.back();
    std::uint64_t periods = (played_ - now.start + kPeriod - 1) / kPeriod;
    now.end = std::min(now.end, now.start + periods * kPeriod);
}

void ToneSchedule::fill(std::int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t n = played_ + i;
        while (!tones_.empty() && tones_.front().end <= n && tones_.size() > 1) tones_.pop_front();
        std::int16_t v = 0;
        if (!tones_.empty() && n >= tones_.front().start && n < tones_.front().end) {
            v = (n - tones_.front().start) % kPeriod < kPeriod / 2 ? kLevel : static_cast<std::int16_t>(-kLevel);
        }
        out[i] = v;
    }
    played_ += count;
}

void ToneSchedule::restart() { *this = ToneSchedule{}; }

}  // namespace mivo
