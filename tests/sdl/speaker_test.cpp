// The speaker through SDL audio, played into SDL's file driver: the samples
// written are read back and the tone measured from them.
#include "front/audio/speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "front/audio/sdl_library.h"
#include "machine/machine.h"  // the length of a beep
#include "tone_measure.h"

namespace mivo {
namespace {

constexpr double T = Machine::kToneSeconds;
// A following beep joins the tone before it when asked for within the lead,
// less a device buffer (10 ms); this much later it may not.
constexpr double kFollowSlack = static_cast<double>(ToneSchedule::kLeadSamples) / ToneSchedule::kSampleRate - 0.015;

struct Step {
    double at;  // seconds after the first beep
    enum { Beep, Stop } what;
};

struct Row {
    const char* name;
    std::vector<Step> steps;
    double toneSeconds;  // the one stretch of tone, in seconds
    double within;
    // A stop lands wherever the device has got to by then, which a loaded
    // host delays: the tone is only checked to be cut short (where exactly a
    // stop cuts it is the schedule's own test).
    bool cutShort = false;
};

std::vector<std::int16_t> readSamples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

class SpeakerOnFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        if (!SdlLibrary::get(why)) GTEST_SKIP() << "SDL2 cannot be loaded: " << why;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }

    ~SpeakerOnFile() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_ = [] {
        std::string name = (std::filesystem::temp_directory_path() / "mivo-speaker-XXXXXX").string();
        return std::filesystem::path(mkdtemp(name.data()));
    }();
    std::filesystem::path file_ = dir_ / "speaker.raw";
};

TEST_F(SpeakerOnFile, BeepsSoundAt800HzForFourTicksEachAndStopWithTheRun) {
    // clang-format off
    const std::vector<Row> rows = {
        {"one beep", {{0, Step::Beep}}, 0.22, 0.010},
        // The machine starts the second beep when the first one ends.
        {"two beeps in a row", {{0, Step::Beep}, {T, Step::Beep}}, 0.44, 0.010},
        // The run ends 60 ms into the tone (it begins about 40 ms after the beep).
        {"a run that ends during a tone", {{0, Step::Beep}, {0.1, Step::Stop}}, 0.06, 0.040, true},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        double stoppedAt = 0;   // seconds after the first beep, as it happened
        double followLate = 0;  // how late a beep after the first was asked for
        {
            Speaker speaker;
            auto t0 = std::chrono::steady_clock::now();
            for (const Step& step : row.steps) {
                std::this_thread::sleep_until(t0 + std::chrono::duration<double>(step.at));
                double late = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() - step.at;
                if (step.what == Step::Beep) {
                    if (step.at > 0) followLate = std::max(followLate, late);
                    ASSERT_TRUE(speaker.play(step.at, T)) << speaker.whyNoSound();
                } else {
                    stoppedAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                    speaker.stop();
                }
            }
            // The device closes by itself once the tone has played out.
            speaker.waitUntilClosed();
        }
        auto spans = test::toneSpans(readSamples(file_), ToneSchedule::kPeriod, ToneSchedule::kSampleRate);
        if (row.cutShort) {
            // A stop that came after the tone's whole length says nothing.
            if (stoppedAt >= T) continue;
            ASSERT_LE(spans.size(), 1u) << "the tone has a gap";
            if (spans.empty()) continue;  // stopped before the device began it
            EXPECT_TRUE(spans[0].squareFromStart);
            EXPECT_LT(spans[0].length, ToneSchedule::lengthOf(T)) << "the stop did not cut it";
            EXPECT_EQ(spans[0].length % ToneSchedule::kPeriod, 0u) << "ends inside a period";
            continue;
        }
        // A beep asked for after the tone before it has been handed to the
        // device cannot join it: the test's own sleep overslept on a loaded
        // host, and the row says nothing.
        if (followLate > kFollowSlack) continue;
        ASSERT_EQ(spans.size(), 1u) << "the tone has a gap, or there is none";
        EXPECT_TRUE(spans[0].squareFromStart);
        EXPECT_NEAR(spans[0].hz, 800.0, 8.0);
        EXPECT_NEAR(static_cast<double>(spans[0].length) / ToneSchedule::kSampleRate, row.toneSeconds, row.within);
        EXPECT_EQ(spans[0].length % ToneSchedule::kPeriod, 0u) << "ends inside a period";
    }
}

}  // namespace
}  // namespace mivo
