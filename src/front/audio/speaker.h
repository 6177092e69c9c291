// The Mivo's speaker on the host's sound device, through SDL audio.
//
// Nothing is loaded until the first tone: then SDL is loaded and a device
// opened. A host has a sound device when opening one succeeds; without one
// play() says so and the caller falls back to something else (a bell). The
// device is open only while a tone sounds: a helper thread, asleep
// otherwise, closes it once the tone has played out.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "front/audio/tone_schedule.h"

namespace mivo {

class SdlAudio;

class Speaker {
  public:
    Speaker();
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // Sounds the tone: `seconds` long, started at `start` on the caller's
    // clock. The call returns at once; a tone that starts where the one
    // before it ends follows it with no gap. False when the host has no
    // sound device (then it never tries again).
    bool play(double start, double seconds);
    // Stops a tone still sounding, at the end of its current period.
    void stop();
    // Blocks until the device is closed (the tone and its tail played out).
    void waitUntilClosed();

    // Why there is no sound, once play() has returned false.
    std::string whyNoSound() const;

  private:
    enum class Device { Missing, Closed, Open, Closing };

    static void feed(void* self, std::uint8_t* stream, int bytes);
    bool open();
    void closeWhenDrained();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Device device_ = Device::Closed;
    std::uint32_t deviceId_ = 0;
    SdlAudio* sdl_ = nullptr;
    ToneSchedule schedule_;
    bool closeDue_ = false;
    bool quitting_ = false;
    std::string whyNoSound_;
    std::thread closer_;
};

}  // namespace mivo
