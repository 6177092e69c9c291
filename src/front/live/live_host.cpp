/*
 * Keeps a live front-end working while the machine waits. A sleep, a counted pause or the pace of
 * cell writing becomes a deadline for serve(), and sleepUntil waits without a machine until an
 * earlier call has stored one in machine_. Menu results come in through takeMenuOutcome, which
 * holds a restart or power-off in pending_ for throwPending and passes changed settings on to the
 * settings file.
 */
#include "front/live/live_host.h"

#include "machine/machine.h"

namespace mivo {

double LiveHost::now() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

void LiveHost::sleepUntil(double t) {
    if (machine_) {
        serve(*machine_, t, false);
        return;
    }
    // The time left is worked out afresh after each wait, so a wait that returns early is followed
    // by another for the rest.
    for (double left = t - now(); left > 0; left = t - now()) waitWithoutMachine(left);
}

void LiveHost::pause(Machine& m, long count) {
    machine_ = &m;
    serve(m, now() + static_cast<double>(count) * kSecondsPerCount, false);
}

void LiveHost::cellWritten(Machine& m) {
    machine_ = &m;
    if (auto until = pace_.cellWritten(m.screen, now())) serve(m, *until, false);
}

void LiveHost::notice(Machine&, std::string_view message) { message_.show(std::string(message), now()); }

void LiveHost::printed(Machine& m) { message_.show("Printed into " + m.folder.printerFile().string(), now()); }

void LiveHost::holdUntilKey(Machine& m, const std::string& note) {
    machine_ = &m;
    message_.hold(note);
    try {
        serve(m, 0, true);
    } catch (const MachineEvent&) {
        // A restart or power-off chosen now ends the wait as a key does.
    }
    message_.clear();
}

void LiveHost::throwPending(Machine& m) {
    if (!pending_) return;
    MachineInput input = *pending_;
    // Cleared before applyInput, which leaves by an exception; otherwise the same input would
    // still be pending in the next run.
    pending_.reset();
    pace_.reset();
    silence(m);
    applyInput(m, input);  // throws MachineEvent
}

void LiveHost::takeMenuOutcome(Machine& m, const MenuOutcome& out) {
    if (out.input) pending_ = out.input;
    // This compares with the old front_, so it must come before the assignment: only going from on
    // to muted silences the tone.
    if (out.settings.speakerMuted && !front_.speakerMuted) silence(m);
    front_ = out.settings;
    if (out.message) message_.show(*out.message, now());
    rememberSettings(m);
}

void LiveHost::useSettings(Machine& m, bool fastDrive) {
    machine_ = &m;
    settings_ = loadSettings(m.folder.root());
    front_.speakerMuted = !settings_.speakerOn;
    front_.visualBell = settings_.visualBell;
    // An empty scale stays empty, which keeps the picture entry out of the menu.
    if (front_.windowScale) front_.windowScale = settings_.windowScale;
    m.driveATiming.setFast(fastDrive || settings_.driveSpeed == DriveSpeed::Fast);
    // Taken after `fastDrive` is applied: with Real in the file and --fast-drive given, both sides
    // of the later comparison are fast, and Real stays in the file.
    fastAsRemembered_ = m.driveATiming.fast();
}

void LiveHost::rememberSettings(Machine& m) {
    Settings next = settings_;
    next.speakerOn = !front_.speakerMuted;
    next.visualBell = front_.visualBell;
    if (front_.windowScale) next.windowScale = *front_.windowScale;
    if (m.driveATiming.fast() != fastAsRemembered_)
        next.driveSpeed = m.driveATiming.fast() ? DriveSpeed::Fast : DriveSpeed::Real;
    if (next == settings_) return;
    std::string error;
    if (!saveSettings(m.folder.root(), next, error)) {
        message_.show("Settings not saved: " + error, now());
        return;
    }
    // Updated only after a successful save, so a failed change still differs and is tried again
    // when the menu next closes.
    settings_ = next;
    fastAsRemembered_ = m.driveATiming.fast();
}

}  // namespace mivo
