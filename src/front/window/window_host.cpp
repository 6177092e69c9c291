/*
 * Turns SDL window events into the machine's input and draws its screen, status bar and menu into
 * the window. Events pass from drainEvents or waitForEvent through handle and apply; a power-off
 * or restart is only noted in pending_, and the wait loops call throwPending after draining.
 * render compares what it would draw with the drawn fields and returns early when they match and
 * dirty_ is clear, so the loops can call it on each pass. An open menu is held in menu_, and
 * runMenu blocks inside event handling until it closes.
 */
#include "front/window/window_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "front/common/pace.h"
#include "front/headless/screen_dump.h"
#include "front/live/machine_menu_runner.h"
#include "machine/machine.h"

namespace mivo {
namespace {

bool isEnter(SDL_Keycode k) { return k == SDLK_RETURN || k == SDLK_KP_ENTER; }

}  // namespace

WindowHost::WindowHost(const SdlVideo& sdl, SDL_Window* window, const PsfFont& font, std::ostream* trace)
    : sdl_(sdl), window_(window), font_(font), trace_(trace) {
    front_.windowScale = WindowScale::Whole;  // the window scales its picture: the menu offers the fill
}

void WindowHost::flash() {
    // A second bell during a flash moves its end on: bells at 10.00 and 10.10 keep the bar
    // inverted until 10.25.
    flashUntil_ = now() + kFlashSeconds;
    dirty_ = true;
}

void WindowHost::trace(Machine& m, std::string_view line, bool withDump) {
    if (!trace_) return;
    *trace_ << line << '\n';
    if (withDump) *trace_ << screenDump(m.screen);
}

void WindowHost::waitForKeys(Machine& m, WaitIdiom idiom) {
    machine_ = &m;
    while (m.keyboard.empty()) {
        // The frame first: a reader of the trace that sees the @wait sees
        // its screen in the window.
        drainEvents(m);
        throwPending(m);
        // Keys that were already queued end the wait here, so no @wait is traced for them.
        if (!m.keyboard.empty()) return;
        render(m);
        if (trace_) {
            if (const auto& step = pendingHint()) trace(m, hintTraceLine(*step), false);
            trace(m, std::string("@wait ") + waitIdiomName(idiom), true);
            trace_->flush();
        }
        serve(m, 0, true);
    }
}

void WindowHost::attach(Machine& m) {
    machine_ = &m;
    render(m);
}

void WindowHost::pumpKeys(Machine& m) {
    machine_ = &m;
    drainEvents(m);
    throwPending(m);
    // lastFrame_ moves only when a frame is really drawn, so after a quiet spell the first change
    // shows at once, while steady output is held to one frame per kFrameSeconds.
    if (now() - lastFrame_ >= kFrameSeconds) render(m);
}

void WindowHost::waitWithoutMachine(double seconds) {
    // A plain wait: keys stay queued for later.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void WindowHost::tone(Machine& m) {
    machine_ = &m;
    // The status bar flashes in place of the tone where the visual bell is
    // on, or where it is auto and the host has no sound device.
    if (front_.visualBell == VisualBell::On) {
        flash();
        return;
    }
    // Tested after the bell that is set to On, so muting the speaker does not stop that flash; in
    // the other settings a muted tone gives neither sound nor flash.
    if (front_.speakerMuted) return;
    if (!speaker_.play(m.toneEnd() - Machine::kToneSeconds, Machine::kToneSeconds) &&
        flashInPlaceOfTone(front_.visualBell, false))
        flash();
}

void WindowHost::silence(Machine&) { speaker_.stop(); }

void WindowHost::present(Machine& m) {
    machine_ = &m;
    render(m);
}

// The exit tests come after render, so the newest state is on the window before the program goes
// on.
void WindowHost::serve(Machine& m, double deadline, bool untilKey) {
    for (;;) {
        drainEvents(m);
        throwPending(m);
        message_.expire(now());
        render(m);
        double t = now();
        if (untilKey && !m.keyboard.empty()) return;
        if (!untilKey && t >= deadline) return;
        // A negative timeout means no limit; the message and the flash can only shorten it. With
        // the deadline 0.5 s away, 0.2 s of message and 0.1 s of flash left, the wait is 0.1 s,
        // and the next pass draws the bar normal again.
        double timeout = untilKey ? -1 : deadline - t;
        if (auto left = message_.secondsLeft(t)) timeout = timeout < 0 ? *left : std::min(timeout, *left);
        // A flash of the status bar is drawn again once it is over.
        if (flashUntil_ > t) timeout = timeout < 0 ? flashUntil_ - t : std::min(timeout, flashUntil_ - t);
        waitForEvent(m, timeout);
    }
}

void WindowHost::drainEvents(Machine& m) {
    // Stops at the first pending request, and takes nothing while a menu is open: those events
    // stay in SDL's queue for menuKey.
    SDL_Event event;
    while (!pending_ && !menu_ && sdl_.pollEvent(&event)) handle(m, event);
}

void WindowHost::waitForEvent(Machine& m, double timeout) {
    SDL_Event event;
    if (timeout < 0) {
        if (sdl_.waitEvent(&event)) handle(m, event);
        return;
    }
    // Rounded up, as 0.4 ms cut down to 0 would return at once and make serve spin until its
    // deadline.
    int ms = static_cast<int>(std::ceil(timeout * 1000));
    if (ms <= 0) return;
    if (sdl_.waitEventTimeout(&event, ms)) handle(m, event);
}

void WindowHost::handle(Machine& m, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: pending_ = MachineInput{MachineInput::Kind::PowerOff, {}}; break;
        case SDL_WINDOWEVENT: dirty_ = true; break;
        case SDL_KEYDOWN: apply(m, keyForKeyDown(event.key.keysym.sym, event.key.keysym.mod)); break;
        case SDL_TEXTINPUT:
            // Ctrl or the left Alt with a key is a key-down of its own, not
            // text; the right Alt (AltGr) types a layout's characters.
            if (sdl_.getModState() & (KMOD_CTRL | KMOD_LALT)) break;
            for (const FrontKey& key : keysForText(event.text.text, sdl_.getModState() & KMOD_CAPS)) apply(m, key);
            break;
        default: break;
    }
}

void WindowHost::apply(Machine& m, const FrontKey& key) {
    // Only keys for which typedInput has no machine input reach the switch below, which holds the
    // window's own actions.
    if (std::optional<MachineInput> typed = typedInput(key)) {
        applyInput(m, *typed);
        return;
    }
    switch (key.kind) {
        case FrontKey::Kind::Menu: runMenu(m); break;
        case FrontKey::Kind::Restart: pending_ = MachineInput{MachineInput::Kind::Restart, {}}; break;
        case FrontKey::Kind::FullScreen: toggleFullScreen(); break;
        default: break;
    }
}

void WindowHost::toggleFullScreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test also
    // recognises the mode set below.
    const bool full = sdl_.getWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    sdl_.setWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    dirty_ = true;
}

void WindowHost::render(Machine& m) {
    const StatusView bar = statusViewOf(m, message_.text());
    const bool flashed = now() < flashUntil_;
    const WindowScale scale = front_.windowScale.value_or(WindowScale::Whole);
    if (!dirty_ && m.screen.generation() == drawnGeneration_ && bar == drawnBar_ && menu_ == drawnMenu_ &&
        flashed == drawnFlashed_ && scale == drawnScale_)
        return;
    SDL_Surface* surface = sdl_.getWindowSurface(window_);
    if (!surface) return;  // the window is being changed: drawn again on its next event
    const int width = surface->w, height = surface->h;
    const std::vector<std::uint32_t> frame =
        drawFrame(menu_ ? screenWithMenu(m.screen, *menu_) : m.screen, bar, font_, flashed);
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The pitch here counts pixels, while createSurfaceFrom below takes bytes: a 640 pixel row is
    // 640 here and 2560 there.
    scaleFrame(frame, pixels_.data(), width, height, width, scale);
    // Our pixels are 0xRRGGBB; the blit converts them to the window's format.
    SDL_Surface* ours = sdl_.createSurfaceFrom(pixels_.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888);
    if (!ours) return;
    sdl_.blitSurface(ours, nullptr, surface, nullptr);
    sdl_.freeSurface(ours);
    sdl_.updateWindowSurface(window_);
    // The drawn state is recorded only once the frame is in the window; the early returns above
    // leave it as it was, so the next render tries again.
    dirty_ = false;
    drawnGeneration_ = m.screen.generation();
    drawnBar_ = bar;
    drawnMenu_ = menu_;
    drawnFlashed_ = flashed;
    drawnScale_ = scale;
    lastFrame_ = now();
}

// Storing the view in menu_ is what makes render draw it. Text events read in this loop are
// dropped, so letters typed at the menu are not passed to the machine from here.
WindowHost::MenuKeyDown WindowHost::menuKey(Machine& m, const MenuView& menu) {
    menu_ = menu;
    for (;;) {
        message_.expire(now());
        render(m);
        SDL_Event event;
        std::optional<double> left = message_.secondsLeft(now());
        bool got = left ? sdl_.waitEventTimeout(&event, std::max(1, static_cast<int>(std::ceil(*left * 1000))))
                        : sdl_.waitEvent(&event);
        // Time ran out on the message: the next pass expires it and draws the bar without it.
        if (!got) continue;
        if (event.type == SDL_QUIT) {
            pending_ = MachineInput{MachineInput::Kind::PowerOff, {}};
            // The Escape is only a filler value, since runMenu looks at pending_ before it looks
            // at the key.
            return {SDLK_ESCAPE, 0};
        }
        if (event.type == SDL_WINDOWEVENT) dirty_ = true;
        if (event.type == SDL_KEYDOWN) return {event.key.keysym.sym, event.key.keysym.mod};
    }
}

void WindowHost::runMenu(Machine& m) {
    MenuOutcome out = runMachineMenu(m, front_, [&](const MenuView& view) {
        for (;;) {
            MenuKeyDown k = menuKey(m, view);
            if (pending_) return MenuKey{MenuKey::Kind::Close};  // the window was closed
            FrontKey meaning = keyForKeyDown(k.key, k.modifiers);
            // Tested on the raw key, because keyForKeyDown gives Escape as an ordinary key string.
            if (k.key == SDLK_ESCAPE) return MenuKey{MenuKey::Kind::Back};
            if (meaning.kind == FrontKey::Kind::Menu) return MenuKey{MenuKey::Kind::Close};
            if (meaning.kind == FrontKey::Kind::Restart) return MenuKey{MenuKey::Kind::Restart};
            // Must come before isEnter: Alt+Enter has the same key code as Enter and would
            // otherwise choose the selected entry.
            if (meaning.kind == FrontKey::Kind::FullScreen) {
                toggleFullScreen();  // the menu stays open, as it was
                continue;
            }
            if (isEnter(k.key)) return MenuKey{MenuKey::Kind::Choose};
            return MenuKey{MenuKey::Kind::Move, menuMoveForKey(k.key)};
        }
    });
    // menu_ is still set during this call, so drainEvents takes no events until the outcome has
    // been dealt with.
    takeMenuOutcome(m, out);
    menu_.reset();
    dirty_ = true;
    render(m);
}

}  // namespace mivo
