// The machine's front-end in a desktop window: keys from the window's
// keyboard events, real time, the speaker's tone, drawing paced to the
// Mivo's speed, the status bar and the machine menu. Every wait blocks in
// SDL's event wait; a timeout is set only while something on the window is
// due to change (a pause of the program, a message running out).
#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "front/audio/speaker.h"
#include "front/live/live_host.h"
#include "front/picture/psf_font.h"
#include "front/window/sdl_video.h"
#include "front/window/window_frame.h"
#include "front/window/window_keys.h"

namespace mivo {

class WindowHost : public LiveHost {
  public:
    // `trace` may be null: no trace is written.
    WindowHost(const SdlVideo& sdl, SDL_Window* window, const PsfFont& font, std::ostream* trace);

    void waitForKeys(Machine& m, WaitIdiom idiom) override;
    void pumpKeys(Machine& m) override;
    void tone(Machine& m) override;
    void silence(Machine& m) override;
    void present(Machine& m) override;
    bool tracing() const override { return trace_ != nullptr; }
    // As a headless run writes it; the stream is flushed at every @wait, so a
    // reader of a pipe knows when the window waits for a key.
    void trace(Machine& m, std::string_view line, bool withDump) override;

    // The machine this window shows: its first frame is drawn now, and from
    // here on every wait of the clock (the drive's too) keeps the window served.
    void attach(Machine& m);

  private:
    // Serves the window (events, frames) until a key is in the buffer
    // (untilKey) or the clock reaches `deadline`.
    void serve(Machine& m, double deadline, bool untilKey) override;
    void waitWithoutMachine(double seconds) override;
    // Handles the events already queued, then (timeout >= 0: for at most
    // that many seconds; negative: for as long as it takes) waits for one more.
    void drainEvents(Machine& m);
    void waitForEvent(Machine& m, double timeout);
    void handle(Machine& m, const SDL_Event& event);
    void apply(Machine& m, const FrontKey& key);
    void render(Machine& m);
    void toggleFullScreen();
    // The visual bell: the status bar flashes.
    void flash();

    // The machine menu, drawn over the screen: modal, as in the terminal.
    void runMenu(Machine& m);
    struct MenuKeyDown {
        SDL_Keycode key = 0;
        Uint16 modifiers = 0;
    };
    // Draws `menu` over the screen and blocks until a key is pressed.
    MenuKeyDown menuKey(Machine& m, const MenuView& menu);

    const SdlVideo& sdl_;
    SDL_Window* window_;
    const PsfFont& font_;
    std::ostream* trace_;

    std::optional<MenuView> menu_;

    bool dirty_ = true;
    std::uint64_t drawnGeneration_ = 0;
    StatusView drawnBar_;
    std::optional<MenuView> drawnMenu_;
    bool drawnFlashed_ = false;
    WindowScale drawnScale_ = WindowScale::Whole;
    // The visual bell: the status bar is inverted until this time.
    static constexpr double kFlashSeconds = 0.15;
    double flashUntil_ = -1;
    double lastFrame_ = -1;
    std::vector<std::uint32_t> pixels_;  // the window's pixels, scaled

    Speaker speaker_;
};

}  // namespace mivo
