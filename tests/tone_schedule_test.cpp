// The speaker's stream: where tones land, how they join, and how they stop,
// with the stream pulled ahead a buffer at a time as a sound device pulls it.
#include "front/audio/tone_schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "machine/machine.h"
#include "tone_measure.h"

namespace mivo {
namespace {

constexpr double T = Machine::kToneSeconds;
constexpr std::size_t kBuffer = 480;
constexpr double kRate = ToneSchedule::kSampleRate;

struct Step {
    double at;  // seconds on the caller's clock
    enum { Beep, Cut } what;
};

struct Expected {
    double seconds;    // length of the span
    double gapBefore;  // silence before it (not checked for the first)
};

struct Row {
    const char* name;
    std::vector<Step> steps;
    std::vector<Expected> spans;
};

// The stream as a device would pull it: at time t it has taken every buffer
// that began by then.
std::vector<std::int16_t> play(const std::vector<Step>& steps) {
    ToneSchedule schedule;
    std::vector<std::int16_t> out;
    auto pullUntil = [&](std::size_t samples) {
        if (out.size() >= samples) return;
        std::size_t from = out.size();
        out.resize(samples);
        schedule.fill(out.data() + from, samples - from);
    };
    for (const Step& step : steps) {
        auto buffers = static_cast<std::size_t>(std::floor(step.at * kRate / kBuffer)) + 1;
        pullUntil(buffers * kBuffer);
        if (step.what == Step::Beep) {
            schedule.add(step.at, T);
        } else {
            schedule.cut();
        }
    }
    pullUntil(out.size() + 3 * ToneSchedule::kSampleRate);
    EXPECT_TRUE(schedule.finished());
    return out;
}

TEST(ToneSchedule, TonesLandJoinAndStopOnPeriodBoundaries) {
    const double full = 176.0 / 800;  // 4 ticks of the clock in whole periods
    // clang-format off
    const std::vector<Row> rows = {
        {"one beep", {{0, Step::Beep}}, {{full, 0}}},
        {"two beeps, the second when the first ends", {{0, Step::Beep}, {T, Step::Beep}},
         {{2 * full, 0}}},
        {"three in a row",
         {{0, Step::Beep}, {T, Step::Beep}, {2 * T, Step::Beep}},
         {{3 * full, 0}}},
        {"a beep 10 ms after the last ended keeps the silence",
         {{0, Step::Beep}, {T + 0.010, Step::Beep}},
         {{full, 0}, {full, 0.010}}},
        {"a beep long after the last starts on its own",
         {{0, Step::Beep}, {1.0, Step::Beep}},
         {{full, 0}, {full, 1.0 - full}}},
        {"the end of a run stops a tone at the end of a period",
         {{0, Step::Beep}, {0.1, Step::Cut}},
         {{2880.0 / kRate, 0}}},
        {"the end of a run before the tone has begun: no tone",
         {{0, Step::Beep}, {0, Step::Cut}},
         {}},
        {"a beep after a stopped one",
         {{0, Step::Beep}, {0.1, Step::Cut}, {0.5, Step::Beep}},
         {{2880.0 / kRate, 0}, {full, 0.5 - 2880.0 / kRate}}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::int16_t> samples = play(row.steps);
        auto spans = test::toneSpans(samples, ToneSchedule::kPeriod, ToneSchedule::kSampleRate);
        ASSERT_EQ(spans.size(), row.spans.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(spans[i].squareFromStart);
            EXPECT_EQ(spans[i].length % ToneSchedule::kPeriod, 0u);
            EXPECT_NEAR(static_cast<double>(spans[i].length) / kRate, row.spans[i].seconds, 0.0005);
            EXPECT_NEAR(spans[i].hz, 800.0, 0.5);
            if (i == 0) {
                // The first tone starts after the lead and at most a buffer more.
                double latency = static_cast<double>(spans[0].start) / kRate;
                EXPECT_GE(latency, 0.040);
                EXPECT_LE(latency, 0.040 + kBuffer / kRate);
            } else {
                double gap = static_cast<double>(spans[i].start - spans[i - 1].start - spans[i - 1].length) / kRate;
                // The join of two tones is exact; other gaps keep the time between
                // the beeps to within a period.
                EXPECT_NEAR(gap, row.spans[i].gapBefore, 1.0 / 800);
            }
        }
    }
}

}  // namespace
}  // namespace mivo
