/*
 * Runs one session without a display, from key script to exit status. The script is read and
 * checked whole, the trace file opened and the font looked up before a machine exists, so bad
 * input is reported before the run. The host then supplies the keys and receives the trace while
 * the program runs. Afterwards the trace is ended and renamed into place, and the dump and final
 * picture are written from the last screen. A failed step returns at once with its message in
 * `err`: 1 for a malformed script, 2 for the others.
 */
#include "front/headless/headless_session.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "front/common/machine_setup.h"
#include "front/headless/screen_dump.h"
#include "front/headless/headless_host.h"
#include "front/png/font_file.h"
#include "front/png/png_encoder.h"
#include "platform/atomic_file.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

// One of `keys` and `keysFile` must be set before this is called; with both, `keys` wins.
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
        // Closing flushes what is still buffered, so a full disk shows in the stream state tested
        // below and a cut-off trace is not renamed into place.
        out_.close();
        std::error_code ec;
        // The comma makes `ec` the value tested: the rename runs only if the stream is good, and
        // its error code then decides.
        if (!out_ || (fs::rename(tmp_, path_, ec), ec)) {
            err = "cannot write trace file " + path_;
            fs::remove(tmp_, ec);
            return false;
        }
        return true;
    }
    // A stream still open here was not committed, as when the run failed. The temporary file goes,
    // and an older trace at path_ stays untouched.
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
    // The observer is kept by the host after this function returns, so it holds its own copy of
    // the folder and its own counter. %04u pads but does not cut: picture 10000 becomes
    // wait-10000.png.
    host.setWaitObserver([dir, count = 0u](const Machine& m) mutable {
        char name[32];
        std::snprintf(name, sizeof name, "wait-%04u.png", ++count);
        std::string error;
        // The observer returns nothing, so a failed write is thrown; the handler around runProgram
        // turns HostFailure into status 2.
        if (!writeScreenPng(m.screen, dir / name, error)) throw HostFailure{error};
    });
    return true;
}

}  // namespace

int runHeadlessSession(const Options& o, std::string& err) {
    std::string script;
    if (!readScript(o, script, err)) return 2;
    if (!validateKeyScript(script, err)) return 1;
    TraceFile trace;
    if (o.trace && !trace.open(*o.trace, err)) return 2;

    // Pictures need the screen font: a missing font is reported before the run.
    if ((o.png || o.pngDir) && !screenFont(err)) return 2;

    // The host keeps a pointer into `trace`, null when no trace was asked for, so `trace` must be
    // declared first and destroyed last.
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
    // This must come before commit, which closes the stream the host was given.
    machine.trace(std::string("@end ") + outcomeName(outcome), true);
    if (!trace.commit(err)) return 2;
    if (o.dump && !writeFileAtomically(*o.dump, screenDump(machine.screen), err)) {
        err = "cannot write dump file " + *o.dump + ": " + err;
        return 2;
    }
    if (o.png && !writeScreenPng(machine.screen, *o.png, err)) return 2;
    return exitStatusFor(outcome);
}

}  // namespace mivo
