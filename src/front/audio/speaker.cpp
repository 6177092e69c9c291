#include "front/audio/speaker.h"

#include <SDL.h>
#include <signal.h>

#include "front/audio/sdl_library.h"

namespace mivo {

// The few SDL functions the speaker calls.
class SdlAudio {
  public:
    decltype(&::SDL_SetHint) setHint = nullptr;
    decltype(&::SDL_LogSetOutputFunction) logSetOutputFunction = nullptr;
    decltype(&::SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&::SDL_GetError) getError = nullptr;
    decltype(&::SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) closeAudioDevice = nullptr;

    bool load(const SdlLibrary& lib) {
        setHint = lib.function<decltype(setHint)>("SDL_SetHint");
        logSetOutputFunction = lib.function<decltype(logSetOutputFunction)>("SDL_LogSetOutputFunction");
        initSubSystem = lib.function<decltype(initSubSystem)>("SDL_InitSubSystem");
        quitSubSystem = lib.function<decltype(quitSubSystem)>("SDL_QuitSubSystem");
        getError = lib.function<decltype(getError)>("SDL_GetError");
        openAudioDevice = lib.function<decltype(openAudioDevice)>("SDL_OpenAudioDevice");
        pauseAudioDevice = lib.function<decltype(pauseAudioDevice)>("SDL_PauseAudioDevice");
        closeAudioDevice = lib.function<decltype(closeAudioDevice)>("SDL_CloseAudioDevice");
        return setHint && logSetOutputFunction && initSubSystem && quitSubSystem && getError && openAudioDevice &&
               pauseAudioDevice && closeAudioDevice;
    }
};

namespace {

void dropLogMessage(void*, int, SDL_LogPriority, const char*) {}

// Runs `body` in a new thread that takes no signals: they stay with the
// thread that handles them (the terminal's resize and stop signals).
template <typename Body>
std::thread threadWithoutSignals(Body body) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    std::thread t(std::move(body));
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return t;
}

}  // namespace

Speaker::Speaker() = default;

Speaker::~Speaker() {
    std::unique_lock lock(mutex_);
    quitting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return device_ != Device::Closing; });
    lock.unlock();
    if (closer_.joinable()) closer_.join();
    // A tone still sounding ends with the program.
    if (device_ == Device::Open) {
        sdl_->closeAudioDevice(deviceId_);
        sdl_->quitSubSystem(SDL_INIT_AUDIO);
    }
    delete sdl_;
}

bool Speaker::play(double start, double seconds) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return device_ != Device::Closing; });
    if (device_ == Device::Missing) return false;
    if (device_ == Device::Open) {
        closeDue_ = false;
        schedule_.add(start, seconds);
        return true;
    }
    if (!open()) {
        device_ = Device::Missing;
        return false;
    }
    schedule_.restart();
    schedule_.add(start, seconds);
    device_ = Device::Open;
    closeDue_ = false;
    // The device is still paused, so its thread is not in feed() and does
    // not need our lock.
    sdl_->pauseAudioDevice(deviceId_, 0);
    return true;
}

void Speaker::stop() {
    std::lock_guard lock(mutex_);
    if (device_ == Device::Open) schedule_.cut();
}

void Speaker::waitUntilClosed() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return device_ != Device::Open && device_ != Device::Closing; });
}

std::string Speaker::whyNoSound() const {
    std::lock_guard lock(mutex_);
    return whyNoSound_;
}

bool Speaker::open() {
    if (!sdl_) {
        SdlLibrary* lib = SdlLibrary::get(whyNoSound_);
        if (!lib) return false;
        auto* sdl = new SdlAudio;
        if (!sdl->load(*lib)) {
            delete sdl;
            whyNoSound_ = "libSDL2 lacks the audio functions";
            return false;
        }
        // SDL must not take over the program's signals nor print anything.
        sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        sdl->logSetOutputFunction(dropLogMessage, nullptr);
        sdl_ = sdl;
    }
    // The audio back-end is started for each burst of tones and stopped
    // with the device: some keep a thread that wakes up to look for new
    // devices for as long as they run.
    QuietStderr quiet;
    if (sdl_->initSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNoSound_ = sdl_->getError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = ToneSchedule::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 480;  // 10 ms
    want.callback = feed;
    want.userdata = this;
    SDL_AudioSpec have{};
    deviceId_ = sdl_->openAudioDevice(nullptr, 0, &want, &have, 0);
    if (deviceId_ == 0) {
        whyNoSound_ = sdl_->getError();
        sdl_->quitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (!closer_.joinable()) closer_ = threadWithoutSignals([this] { closeWhenDrained(); });
    return true;
}

void Speaker::feed(void* self, std::uint8_t* stream, int bytes) {
    auto& s = *static_cast<Speaker*>(self);
    std::lock_guard lock(s.mutex_);
    s.schedule_.fill(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
    if (s.schedule_.finished() && !s.closeDue_) {
        s.closeDue_ = true;
        s.changed_.notify_all();
    }
}

void Speaker::closeWhenDrained() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return quitting_ || (closeDue_ && device_ == Device::Open); });
        if (quitting_) return;
        // Closing waits for the device's thread, which may be waiting for
        // our lock in feed(): close without holding it.
        device_ = Device::Closing;
        closeDue_ = false;
        lock.unlock();
        sdl_->closeAudioDevice(deviceId_);
        sdl_->quitSubSystem(SDL_INIT_AUDIO);
        lock.lock();
        device_ = Device::Closed;
        changed_.notify_all();
    }
}

}  // namespace mivo
