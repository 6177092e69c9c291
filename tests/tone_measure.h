// Reads a speaker's samples back: where the tone sounds and at what pitch.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace mivo::test {

struct ToneSpan {
    std::size_t start = 0;         // first sample of a run of non-zero samples
    std::size_t length = 0;        // samples in the run
    bool squareFromStart = false;  // a square wave of `period` starting high
    double hz = 0;                 // from the rising edges inside the run
};

// Every run of non-zero samples, as a square wave of `period` samples would
// show it at `rate` samples a second.
inline std::vector<ToneSpan> toneSpans(const std::vector<std::int16_t>& s, std::size_t period, int rate) {
    std::vector<ToneSpan> spans;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == 0) {
            ++i;
            continue;
        }
        ToneSpan t;
        t.start = i;
        std::size_t firstEdge = i, lastEdge = i, edges = 1;
        std::int16_t high = s[i];
        t.squareFromStart = high > 0;
        for (; i < s.size() && s[i] != 0; ++i) {
            std::size_t into = i - t.start;
            bool wantHigh = into % period < period / 2;
            if ((s[i] > 0) != wantHigh || std::abs(s[i]) != std::abs(high)) t.squareFromStart = false;
            if (i > t.start && s[i] > 0 && s[i - 1] < 0) {
                lastEdge = i;
                ++edges;
            }
        }
        t.length = i - t.start;
        if (edges > 1)
            t.hz =
                static_cast<double>(rate) * static_cast<double>(edges - 1) / static_cast<double>(lastEdge - firstEdge);
        spans.push_back(t);
    }
    return spans;
}

}  // namespace mivo::test
