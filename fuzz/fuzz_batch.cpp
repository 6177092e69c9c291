// The batch interpreter on arbitrary batch files over a scratch machine.
// Invariants: no crash, no hang past the step bound, and no file outside the
// drive folders is touched.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "devices/atomic_file.h"
#include "dos/programs/builtin_programs.h"
#include "dos/session/dos_session.h"
#include "dos/shell/batch.h"
#include "front/headless/headless_host.h"

namespace fs = std::filesystem;
using namespace mivo;

namespace {

// A trap ends the process, so the fuzzer keeps the input as a crash. Unlike assert, it stays in
// builds that define NDEBUG.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

void writeFile(const fs::path& p, const std::string& content) {
    std::string e;
    fs::create_directories(p.parent_path());
    writeFileAtomically(p, content, e);
}

std::string readFile(const fs::path& p) {
    std::string s;
    readHostFile(p, s);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once per process. The process id keeps parallel fuzzers apart, and the remove_all below
    // stops one input's files from reaching the next.
    static const fs::path root = fs::temp_directory_path() / ("mivo-fuzz-batch-" + std::to_string(::getpid()));
    setSyncWrites(false);
    std::error_code ec;
    fs::remove_all(root, ec);
    const fs::path machineDir = root / "machine";
    const fs::path outside = root / "outside";
    // A witness beside the machine folder: its name and contents are compared after the run.
    writeFile(outside / "SECRET.TXT", "outside");
    writeFile(machineDir / "diskettes" / "work" / "README.TXT", "a file on A:\r\n\x1a");
    writeFile(machineDir / "diskettes" / "work" / "SUB" / "X.BAT", "ECHO sub\r\n");
    // Built from pointer and length, so NUL bytes in the input reach the batch file too.
    writeFile(machineDir / "C" / "START.BAT", std::string(reinterpret_cast<const char*>(data), size));
    writeFile(machineDir / "C" / "NOTE.TXT", "note\r\n");

    std::vector<Burst> bursts;
    std::string err;
    // The keys are the same for every input, so a failing batch file replays with the same
    // answers.
    parseKeyScript("n y <Space> <Esc> n <Enter>", bursts, err);
    HeadlessHost host(std::move(bursts), nullptr);
    Machine m(host, MachineFolder(machineDir));
    m.driveC.mount(machineDir / "C", std::nullopt);
    m.insertDiskette("work", err);
    {
        // The inner block destroys the session before the folders are checked.
        DosSession s(m, 300);
        s.programTable = findProgram;
        s.memoryDisk = true;
        s.currentDrive = 'C';
        // These four exceptions are accepted ways for a batch to end. Any other one leaves the
        // function and stops the fuzzer as a crash.
        try {
            startBatch(s, 'C', "\\START.BAT", {"START"});
            runBatch(s);
        } catch (const MachineEvent&) {
        } catch (const BreakSignal&) {
        } catch (const CommandAbort&) {
        } catch (const DiskError&) {
        }
    }

    // Nothing outside the drive folders and the machine's own files changed.
    for (const auto& e : fs::directory_iterator(root)) check(e.path() == machineDir || e.path() == outside);
    for (const auto& e : fs::directory_iterator(outside)) check(e.path().filename() == "SECRET.TXT");
    check(readFile(outside / "SECRET.TXT") == "outside");
    for (const auto& e : fs::directory_iterator(machineDir)) {
        std::string n = e.path().filename().string();
        // C and diskettes are set up above; the other three names are allowed but need not exist.
        // Contents are not checked here, since a batch may change its own drives.
        check(n == "C" || n == "diskettes" || n == "drive-a" || n == "printer.txt" || n == "marker");
    }
    for (const auto& e : fs::directory_iterator(machineDir / "diskettes")) check(e.path().filename() == "work");
    return 0;
}
