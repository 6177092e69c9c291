/*
 * Runs one key-script session from start to end and turns its outcome into an exit status.
 * runHeadlessSession reads and checks the script, opens the trace, builds the host and the
 * machine, runs, then commits the trace and writes the dump and the picture. setUpMachine and
 * runProgram do not depend on the headless host. Failures come back as an error text with a false
 * or a status of 1 or 2, except that the picture observer throws HostFailure, which
 * runHeadlessSession catches.
 */
#include "front/common/session.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "dos/boot.h"
#include "dos/builtin_diskettes.h"
#include "front/common/screen_dump.h"
#include "front/headless/headless_host.h"
#include "front/png/png_encoder.h"
#include "platform/atomic_file.h"

namespace fs = std::filesystem;

namespace mivo {

bool setUpMachine(Machine& m, const Options& o, std::string& error) {
    static const std::vector<DisketteImage> none;
    // builtinDiskettes() is called only when shelfHas() does not find the built-in names on the
    // shelf; otherwise prepare() gets the empty list.
    const auto& images = m.folder.shelfHas(builtinDisketteNames()) ? none : builtinDiskettes();
    if (!m.folder.prepare(images, kOptionsDisketteName, error)) return false;
    std::error_code ec;
    if (o.driveC) {
        if (!fs::is_directory(*o.driveC, ec)) {
            error = "drive C: folder " + *o.driveC + " does not exist";
            return false;
        }
        m.driveC.mount(*o.driveC, std::nullopt);
    } else {
        m.driveC.mount(m.folder.driveC(), std::nullopt);
    }
    // A diskette folder from the options is marked fixed and mounted with the diskette capacity;
    // the recorded diskette is then not mounted at all.
    if (o.driveA) {
        m.driveAFixed = true;
        m.driveA.mount(*o.driveA, kDisketteCapacity);
    } else {
        m.mountRecordedDiskette();
    }
    m.model = static_cast<std::uint8_t>(o.model);
    for (const Fault& f : o.faults) m.faults.add(f);
    return true;
}

RunOutcome runProgram(Machine& m, const Options& o) {
    if (o.mode == Options::Mode::Vomem) return runVomem(m);
    // The step limit is for headless scripts; in the terminal Ctrl+Break ends a loop.
    return runBootSession(m, o.headless() ? o.maxSteps : 0);
}

// 3 and 4 stay clear of the 1 (bad script) and 2 (failed file or set-up) that runHeadlessSession
// returns itself.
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
    // Reached only by a value outside the enumerators; with no default label, a compiler can warn
    // when a new one lacks a name.
    return "end";
}

namespace {

// Needs o.keys or o.keysFile to be set, since keysFile is dereferenced unchecked; o.keys wins when
// both are.
bool readScript(const Options& o, std::string& script, std::string& err) {
    if (o.keys) {
        script = *o.keys;
        return true;
    }
    if (*o.keysFile == "-") {
        script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    if (!readHostFile(*o.keysFile, script)) {
        err = "cannot read key script " + *o.keysFile;
        return false;
    }
    return true;
}

// A trace file is streamed to a temporary file beside it and renamed at the
// end, so a reader never sees half a trace.
class TraceFile {
public:
    bool open(const std::string& path, std::string& err) {
        path_ = path;
        tmp_ = path + ".tmp";
        out_.open(tmp_, std::ios::binary | std::ios::trunc);
        if (!out_) err = "cannot write trace file " + path;
        return static_cast<bool>(out_);
    }
    std::ostream* stream() { return out_.is_open() ? &out_ : nullptr; }
    bool commit(std::string& err) {
        if (!out_.is_open()) return true;
        out_.close();
        std::error_code ec;
        // close() sets the stream's fail state when the last flush fails, so a full disk is
        // noticed here and the half-written file is never renamed. The comma makes the condition
        // test ec after the rename.
        if (!out_ || (fs::rename(tmp_, path_, ec), ec)) {
            err = "cannot write trace file " + path_;
            fs::remove(tmp_, ec);
            return false;
        }
        return true;
    }
    // The stream is still open here only when commit() was not reached, as on an early return, so
    // the temporary file goes and the earlier trace stays as it was.
    ~TraceFile() {
        if (out_.is_open()) {
            out_.close();
            std::error_code ec;
            fs::remove(tmp_, ec);
        }
    }

private:
    std::string path_, tmp_;
    std::ofstream out_;
};

// --png-dir: a numbered picture (wait-0001.png, ...) at every key wait, so the
// Nth picture shows the screen of the trace's Nth @wait.
bool picturePerWait(HeadlessHost& host, const fs::path& dir, std::string& err) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        err = "cannot create picture folder " + dir.string() + ": " + ec.message();
        return false;
    }
    // The count lives in the mutable lambda and rises before use, so the first picture is 0001;
    // past 9999 the number simply grows a digit. The observer has no result to return, so a failed
    // write leaves by exception.
    host.setWaitObserver([dir, count = 0u](const Machine& m) mutable {
        char name[32];
        std::snprintf(name, sizeof name, "wait-%04u.png", ++count);
        std::string error;
        if (!writeScreenPng(m.screen, dir / name, error)) throw HostFailure{error};
    });
    return true;
}

}  // namespace

int runHeadlessSession(const Options& o, std::string& err) {
    std::string script;
    if (!readScript(o, script, err)) return 2;
    // Must pass before the script goes to the host, which ignores errors while it releases bursts.
    // Checking before trace.open() also means a bad script creates no temporary file.
    if (!validateKeyScript(script, err)) return 1;
    TraceFile trace;
    if (o.trace && !trace.open(*o.trace, err)) return 2;

    // Pictures need the screen font: a missing font is reported before the run.
    if ((o.png || o.pngDir) && !screenFont(err)) return 2;

    // The host keeps a bare pointer to the stream, so trace is declared first and outlives it;
    // null means no trace.
    HeadlessHost host(HeadlessHost::Script{std::move(script)}, trace.stream());
    if (o.pngDir && !picturePerWait(host, *o.pngDir, err)) return 2;
    Machine machine(host, MachineFolder(o.machine));
    if (!setUpMachine(machine, o, err)) return 2;
    RunOutcome outcome;
    try {
        outcome = runProgram(machine, o);
    } catch (const HostFailure& f) {
        err = f.message;
        return 2;
    }
    // Has to come before commit(), which closes the stream.
    machine.trace(std::string("@end ") + outcomeName(outcome), true);
    if (!trace.commit(err)) return 2;
    // The trace is already in place here, so a failed dump or picture gives status 2 but leaves
    // the trace behind.
    if (o.dump && !writeFileAtomically(*o.dump, screenDump(machine.screen), err)) {
        err = "cannot write dump file " + *o.dump + ": " + err;
        return 2;
    }
    if (o.png && !writeScreenPng(machine.screen, *o.png, err)) return 2;
    return exitStatusFor(outcome);
}

}  // namespace mivo
