#include "front/session/headless_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "devices/atomic_file.h"
#include "front/common/machine_setup.h"
#include "front/common/output_file.h"
#include "front/headless/headless_host.h"
#include "front/headless/screen_dump.h"
#include "front/png/font_file.h"
#include "front/png/png_encoder.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

// A key script may be long (a burst of millions of keys), but not endless:
// /dev/zero or a runaway pipe stops with a message instead of filling memory.
constexpr std::uintmax_t kKeyScriptLimit = 128u << 20;

bool readScript(const Options& o, std::string& script, std::string& err) {
    if (o.keys) {
        script = *o.keys;
        return true;
    }
    const bool standardInput = *o.keysFile == "-";
    // A pipe or a FIFO is read as it comes (process substitution gives one).
    int fd = standardInput ? STDIN_FILENO : ::open(o.keysFile->c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    std::string why;
    struct stat st {};
    if (fd < 0) {
        why = std::strerror(errno);
    } else if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        why = "it is a folder";
    } else {
        readAtMost(fd, kKeyScriptLimit, script, why);
    }
    if (fd >= 0 && !standardInput) ::close(fd);
    if (!why.empty()) {
        err = "cannot read key script " + *o.keysFile + ": " + why;
        return false;
    }
    return true;
}

// --png-dir: a numbered picture (wait-0001.png, ...) at every key wait, so the
// Nth picture shows the screen of the trace's Nth @wait.
bool picturePerWait(HeadlessHost& host, const fs::path& dir, std::string& err) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        err = "cannot create picture folder " + dir.string() + ": " + ec.message();
        return false;
    }
    host.setWaitObserver([dir, count = 0u](const Machine& m) mutable {
        char name[32];
        std::snprintf(name, sizeof name, "wait-%04u.png", ++count);
        std::string error;
        if (!writeScreenPng(m.screen, dir / name, error)) throw HostFailure{error};
    });
    return true;
}

}  // namespace

bool RunFiles::open(const Options& o, std::string& err) {
    if (!o.trace) return true;
    if (!trace_.open(*o.trace, err)) {
        err = "cannot write trace file " + *o.trace + ": " + err;
        return false;
    }
    tracing_ = true;
    return true;
}

std::ostream* RunFiles::trace() { return tracing_ ? &trace_.stream() : nullptr; }

bool RunFiles::finish(const Options& o, Machine& machine, RunOutcome outcome, std::string& err) {
    machine.trace(std::string("@end ") + outcomeName(outcome), true);
    if (o.dump && !writeOutputFile(*o.dump, screenDump(machine.screen), err)) {
        err = "cannot write dump file " + *o.dump + ": " + err;
        return false;
    }
    if (o.png) {
        std::string png;
        if (!encodeScreenPng(machine.screen, png, err)) return false;
        if (!writeOutputFile(*o.png, png, err)) {
            err = "cannot write the picture " + *o.png + ": " + err;
            return false;
        }
    }
    // The trace is finished last: whoever reads it as it comes knows at its
    // end that the dump and the picture are there.
    if (!trace_.commit(err)) {
        err = "cannot write trace file " + *o.trace + ": " + err;
        return false;
    }
    return true;
}

std::optional<RunOutcome> runAndRecord(Machine& machine, const Options& o, RunFiles& files, std::string& err) {
    if (!setUpMachine(machine, o, err)) return std::nullopt;
    RunOutcome outcome;
    try {
        outcome = runProgram(machine, o);
    } catch (const HostFailure& f) {
        err = f.message;
        return std::nullopt;
    }
    if (!files.finish(o, machine, outcome, err)) return std::nullopt;
    return outcome;
}

int runHeadlessSession(const Options& o, std::string& err) {
    std::string script;
    if (!readScript(o, script, err)) return 2;
    if (!validateKeyScript(script, err)) return 1;
    RunFiles files;
    if (!files.open(o, err)) return 2;

    // Pictures need the screen font: a missing font is reported before the run.
    if ((o.png || o.pngDir) && !screenFont(err)) return 2;

    HeadlessHost host(HeadlessHost::Script{std::move(script)}, files.trace());
    if (o.pngDir && !picturePerWait(host, *o.pngDir, err)) return 2;
    Machine machine(host, MachineFolder(o.machine));
    std::optional<RunOutcome> outcome = runAndRecord(machine, o, files, err);
    return outcome ? exitStatusFor(*outcome) : 2;
}

}  // namespace mivo
