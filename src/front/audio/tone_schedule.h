// The speaker's waveform over time, as a stream of samples: which stretch of
// the stream holds the tone, and the square wave inside it. Pure: the device
// that plays the stream asks it for samples as it needs them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

namespace mivo {

class ToneSchedule {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kToneHz = 800;
    static constexpr std::uint64_t kPeriod = kSampleRate / kToneHz;  // 60 samples
    static constexpr std::int16_t kLevel = 6000;
    // A tone asked for while the stream is quiet starts this far ahead of the
    // samples already handed out, so that a tone asked for the moment it ends
    // still finds it in the future and follows it with no gap.
    static constexpr std::uint64_t kLeadSamples = kSampleRate / 25;  // 40 ms
    // Silence played after the last tone before the stream may end, so the
    // device has played the tone out before it is closed.
    static constexpr std::uint64_t kTailSamples = kSampleRate / 10;  // 100 ms

    // Samples in a tone of `seconds`: whole periods, so that it starts and
    // ends on a period boundary and back-to-back tones join in phase.
    static std::uint64_t lengthOf(double seconds);

    // A tone of `seconds` that started at `start` on the caller's clock (in
    // seconds). In silence it starts after the lead. While a tone is still in
    // the stream the next one keeps the time between their starts, but never
    // overlaps it: one asked for by the time that one ends follows directly,
    // in phase, with no gap.
    void add(double start, double seconds);
    // Ends the tone at the end of the period being played: a tone not yet
    // started does not sound at all.
    void cut();
    // The next `count` samples of the stream.
    void fill(std::int16_t* out, std::size_t count);

    // No tone ahead, and the tail of silence after the last one is out.
    bool finished() const { return played_ >= lastEnd() + kTailSamples; }
    // Starts a new stream (a device newly opened): nothing played yet.
    void restart();

  private:
    struct Span {
        std::uint64_t start, end;  // stream samples [start, end) hold the tone
    };
    std::uint64_t lastEnd() const { return tones_.empty() ? 0 : tones_.back().end; }

    std::uint64_t played_ = 0;  // samples handed out so far
    std::deque<Span> tones_;    // in order; the first may be under way
    double anchorTime_ = 0;     // the caller's clock at stream sample anchorSample_
    std::uint64_t anchorSample_ = 0;
};

}  // namespace mivo
