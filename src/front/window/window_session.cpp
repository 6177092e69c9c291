#include "front/window/window_session.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "front/audio/sdl_library.h"
#include "front/png/font_file.h"
#include "front/session/headless_session.h"
#include "front/window/sdl_video.h"
#include "front/window/video_driver_check.h"
#include "front/window/window_host.h"

namespace mivo {
namespace {

void dropLogMessage(void*, int, SDL_LogPriority, const char*) {}

// SDL's video subsystem and one window, closed on every way out.
class OpenWindow {
  public:
    explicit OpenWindow(const SdlVideo& sdl) : sdl_(sdl) {}
    ~OpenWindow() {
        if (window_) sdl_.destroyWindow(window_);
        if (started_) sdl_.quitSubSystem(SDL_INIT_VIDEO);
    }
    OpenWindow(const OpenWindow&) = delete;
    OpenWindow& operator=(const OpenWindow&) = delete;

    bool open(std::string& err) {
        // SDL must not take over the program's signals nor print anything.
        sdl_.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        sdl_.logSetOutputFunction(dropLogMessage, nullptr);
        // The frame is copied out as pixels: the window system's own
        // framebuffer takes them, with no 3D driver loaded behind it.
        sdl_.setHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The Mivo does not keep the host's screen saver away.
        sdl_.setHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        {
            QuietStderr quiet;
            if (sdl_.initSubSystem(SDL_INIT_VIDEO) != 0) {
                err = sdl_.getError();
                return false;
            }
        }
        started_ = true;
        // A fallback to a driver with no display would run on unseen.
        err = invisibleDriverReason(sdl_.getCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"));
        if (!err.empty()) return false;
        // Twice the Mivo's size where the desktop has room for it, else once.
        SDL_Rect desktop{0, 0, kFrameWidth, kFrameHeight};
        sdl_.getDisplayUsableBounds(0, &desktop);
        const int scale = std::min(2, frameScale(desktop.w, desktop.h));
        window_ = sdl_.createWindow("Mivo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kFrameWidth * scale,
                                    kFrameHeight * scale, SDL_WINDOW_RESIZABLE);
        if (!window_) {
            err = sdl_.getError();
            return false;
        }
        sdl_.setWindowMinimumSize(window_, kFrameWidth, kFrameHeight);
        sdl_.startTextInput();
        return true;
    }
    SDL_Window* window() const { return window_; }

  private:
    const SdlVideo& sdl_;
    SDL_Window* window_ = nullptr;
    bool started_ = false;
};

}  // namespace

int runWindowSession(const Options& o, std::string& err) {
    RunFiles files;
    if (!files.open(o, err)) return 2;
    const PsfFont* font = screenFont(err);
    if (!font) return 2;
    // A machine folder another mivo has is said before any window opens.
    MachineFolder folder(o.machine);
    std::error_code ec;
    if (std::filesystem::is_directory(folder.root(), ec) && !folder.lock(err)) return 2;
    SdlVideo sdl;
    if (!sdl.load(err)) {
        err = "cannot open a window: " + err;
        return 2;
    }
    OpenWindow window(sdl);
    if (!window.open(err)) {
        err = "cannot open a window: " + err;
        return 2;
    }
    WindowHost host(sdl, window.window(), *font, files.trace());
    Machine machine(host, folder);
    host.attach(machine);
    host.useSettings(machine, o.fastDrive);
    // The files are whole before the last screen is held, so whoever reads
    // the trace knows the run has ended.
    std::optional<RunOutcome> outcome = runAndRecord(machine, o, files, err);
    if (!outcome) return 2;
    if (o.mode == Options::Mode::Vomem && *outcome == RunOutcome::End)
        host.holdUntilKey(machine, "The run has ended: press a key to leave");
    return exitStatusFor(*outcome);
}

}  // namespace mivo
