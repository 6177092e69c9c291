#include "front/common/machine_setup.h"

#include <filesystem>

#include "dos/boot/boot.h"
#include "dos/builtin_diskettes/builtin_diskettes.h"
#include "installer/run_loop.h"

namespace fs = std::filesystem;

namespace mivo {

bool setUpMachine(Machine& m, const Options& o, std::string& error) {
    std::error_code ec;
    // A new machine folder is made in a folder that exists: a missing parent
    // is a mistake in the path, not something to create.
    bool isNew = !fs::exists(fs::symlink_status(m.folder.root(), ec));
    if (isNew) {
        fs::path full = fs::absolute(m.folder.root(), ec).lexically_normal();
        if (!full.has_filename()) full = full.parent_path();  // "m/"
        fs::path parent = full.parent_path();
        if (!fs::is_directory(parent, ec)) {
            error = "cannot make the machine folder " + m.folder.root().string() + ": " + parent.string() +
                    " does not exist";
            return false;
        }
    }
    static const std::vector<DisketteImage> none;
    const auto& images = m.folder.shelfHas(builtinDisketteNames()) ? none : builtinDiskettes();
    // Only a boot powers on (and so empties C/); one run of VOMEM does not.
    std::vector<std::string> notes;
    if (!m.folder.prepare(images, kOptionsDisketteName, o.mode == Options::Mode::Boot, error, &notes)) return false;
    if (isNew) m.host.notice(m, "made a new machine folder " + m.folder.root().string());
    for (const std::string& note : notes) m.host.notice(m, note);
    m.originalDiskettes = &originalDiskettes;
    // Headless runs keep virtual time: a fast drive changes nothing they show.
    if (o.fastDrive) m.driveATiming.setFast(true);
    if (o.driveC) {
        if (!fs::is_directory(*o.driveC, ec)) {
            error = "drive C: folder " + *o.driveC + " does not exist";
            return false;
        }
        if (!m.driveFolderAllowed(*o.driveC, error, 'C')) return false;
        m.driveC.mount(*o.driveC, std::nullopt);
    } else {
        m.driveC.mount(m.folder.driveC(), std::nullopt);
    }
    if (o.driveA) {
        // Checked before power-on: a path that names nothing would otherwise
        // be a drive with no diskette, and a FIFO or device is no diskette.
        if (!diskettePathUsable(*o.driveA, error)) {
            error = "drive A: " + error;
            return false;
        }
        if (!m.driveFolderAllowed(*o.driveA, error)) return false;
        m.driveAFixed = true;
        // A folder, or a regular file as a diskette image (taken for this run).
        if (!m.driveA.insertDiskette(*o.driveA, error)) return false;
    } else {
        m.mountRecordedDiskette();
    }
    m.model = static_cast<std::uint8_t>(o.model);
    for (const Fault& f : o.faults) m.faults.add(f);
    return true;
}

namespace {

// The diskettes are saved however the run ends.
struct SavedAtTheEnd {
    Machine& m;
    ~SavedAtTheEnd() { m.saveDiskettes(); }
};

}  // namespace

RunOutcome runProgram(Machine& m, const Options& o) {
    SavedAtTheEnd saved{m};
    try {
        if (o.mode == Options::Mode::Vomem) {
            runVomem(m);
        } else {
            // The step limit is for headless scripts; in the terminal Ctrl+Break ends a loop.
            runBootSession(m, o.headless() ? o.maxSteps : 0);
        }
    } catch (const MachineEvent& ev) {
        switch (ev.kind) {
            case MachineEvent::Kind::Restart: return RunOutcome::Restart;
            case MachineEvent::Kind::PowerOff: return RunOutcome::PowerOff;
            case MachineEvent::Kind::KeysExhausted: return RunOutcome::KeysExhausted;
            case MachineEvent::Kind::StepLimit: return RunOutcome::StepLimit;
        }
    }
    return RunOutcome::End;
}

int exitStatusFor(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::KeysExhausted: return 3;
        case RunOutcome::StepLimit: return 4;
        default: return 0;
    }
}

const char* outcomeName(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::End: return "end";
        case RunOutcome::Restart: return "restart";
        case RunOutcome::PowerOff: return "power-off";
        case RunOutcome::KeysExhausted: return "keys-exhausted";
        case RunOutcome::StepLimit: return "step-limit";
    }
    return "end";
}

}  // namespace mivo
