#include "front/web/web_host.h"

#include <algorithm>

#include "front/common/pace.h"
#include "front/common/status_message.h"
#include "front/headless/key_script.h"
#include "front/web/screen_text_bridge.h"
#include "machine/machine.h"
#include "machine/machine_input.h"

namespace mivo {

void WebHost::waitForKeys(Machine& m, WaitIdiom) {
    machine_ = &m;
    for (;;) {
        takeInputs(m);
        if (!m.keyboard.empty()) return;
        ++waits_;
        render(m);
        // The text view and, for screen readers, what changed since the last wait.
        std::string changes = spoken_.next(m.screen);
        page::showScreenText(screenText(m.screen), changes);
        page::setWaitingForKey(true);
        struct NotWaiting {
            ~NotWaiting() { page::setWaitingForKey(false); }
        } notWaiting;
        // With a message on show, wake when it is due to go; otherwise only
        // the user's input ends the wait.
        std::optional<double> left = message_.secondsLeft(now());
        double timeout = left ? *left * 1000 : -1;
        page::awaitEvent(timeout);
    }
}

void WebHost::pumpKeys(Machine& m) {
    machine_ = &m;
    takeInputs(m);
    // A program that runs on without waiting (a batch that loops) still lets
    // the page draw and take keys, a frame at a time.
    if (now() - lastYield_ >= kFrameSeconds) {
        render(m);
        page::yieldToBrowser();
        lastYield_ = now();
        takeInputs(m);
    }
}

void WebHost::sleepUntil(double t) {
    if (!machine_) {
        for (double left = t - now(); left > 0; left = t - now()) page::awaitEvent(left * 1000);
        return;
    }
    serveUntil(*machine_, t);
}

void WebHost::serveUntil(Machine& m, double deadline) {
    for (;;) {
        takeInputs(m);
        render(m);
        double left = deadline - now();
        if (left <= 0) break;
        page::awaitEvent(left * 1000);
    }
    lastYield_ = now();
}

void WebHost::pause(Machine& m, long count) {
    machine_ = &m;
    serveUntil(m, now() + static_cast<double>(count) * kSecondsPerCount);
}

void WebHost::cellWritten(Machine& m) {
    machine_ = &m;
    if (auto until = pace_.cellWritten(m.screen, now())) serveUntil(m, *until);
}

void WebHost::present(Machine& m) {
    machine_ = &m;
    render(m);
}

void WebHost::tone(Machine& m) {
    machine_ = &m;
    page::playTone(Machine::kToneSeconds);
}

void WebHost::silence(Machine&) { page::silenceTone(); }

void WebHost::notice(Machine&, std::string_view message) { showMessage(std::string(message)); }

void WebHost::showMessage(std::string text) { message_.show(std::move(text), now()); }

void WebHost::takeInputs(Machine& m) {
    for (std::string token = page::takeInput(); !token.empty(); token = page::takeInput()) {
        std::size_t pos = 0;
        std::string error;
        bool shelfChanged = false;
        bool ok = walkNextBurst(
            token, pos,
            [&](const MachineInput& input) {
                if (input.kind == MachineInput::Kind::Restart || input.kind == MachineInput::Kind::PowerOff) {
                    // The run ends where it is, and its tone and pacing with it.
                    pace_.reset();
                    page::silenceTone();
                }
                std::string said = applyInput(m, input);
                if (!said.empty()) showMessage(said);
                shelfChanged = shelfChanged || input.kind == MachineInput::Kind::Diskette ||
                               input.kind == MachineInput::Kind::FlipWriteProtect ||
                               input.kind == MachineInput::Kind::NewBlankDiskette ||
                               input.kind == MachineInput::Kind::ExportImage ||
                               input.kind == MachineInput::Kind::PutBackDiskettes;
            },
            error);
        if (!ok) showMessage(error);
        if (shelfChanged && !page::saveToStorage())
            showMessage("The shelf could not be saved in the browser: the change goes when the page is closed");
        // The status goes to the page again, and with it the shelf's list
        // (new names on it, a diskette renamed), even where nothing else changed.
        if (shelfChanged) statusShown_ = false;
    }
}

void WebHost::render(Machine& m) {
    message_.expire(now());
    if (!drawnOnce_ || m.screen.generation() != drawnGeneration_) {
        painter_.paint(m.screen);
        drawnGeneration_ = m.screen.generation();
        drawnOnce_ = true;
    }
    const StatusView s = statusViewOf(m, message_.text());
    if (!statusShown_ || !(s == shownStatus_)) {
        page::showStatus(s);
        shownStatus_ = s;
        statusShown_ = true;
    }
}

}  // namespace mivo
