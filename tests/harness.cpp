/*
 * Runs the program without a display for the tests and gives back what it left: status, error
 * text, screen dump and trace. One way goes through the command line and the headless session,
 * with dump and trace passed through files; the other builds the machine in the test's own
 * process, so that a run can begin at a chosen step and its state can be looked at afterwards.
 * Around these stand helpers that prepare a machine folder and its marker, read files back, and
 * compare dumps with the golden files.
 */
#include "harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "devices/atomic_file.h"
#include "drives/disk_error.h"
#include "drives/drive.h"
#include "drives/folder_media.h"
#include "front/common/command_line.h"
#include "front/common/machine_setup.h"
#include "front/headless/headless_host.h"
#include "front/headless/screen_dump.h"
#include "front/session/headless_session.h"
#include "installer/run_loop.h"
#include "installer/start_run.h"
#include "shelf/machine_folder.h"

namespace mivo::test {

TempDir::TempDir() {
    // mkdtemp replaces the X's in this buffer in place, so it must be a writable string.
    std::string tmpl = (fs::temp_directory_path() / "mivo-test-XXXXXX").string();
    char* p = ::mkdtemp(tmpl.data());
    path_ = p ? fs::path(p) : fs::path(tmpl);
}

TempDir::~TempDir() {
    // The calls below take an error code instead of throwing, since an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    // Give write permission back to folders a test protected, so they can go.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// Builds the keys that move to a diskette in the shelf list: the third name gives "Home Down
// Down". An unknown name marks the test as failed, but a string is still returned.
std::string shelfListKeys(const fs::path& machine, const std::string& name) {
    const std::vector<std::string> names = MachineFolder(machine).shelfNames();  // the list's order
    auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) ADD_FAILURE() << "no diskette " << name << " on the shelf of " << machine;
    std::string keys = "Home";
    for (auto i = names.begin(); i != at; ++i) keys += " Down";
    return keys;
}

// A file that is missing or cannot be opened reads as an empty string, so a test that must tell it
// from an empty file has to check that it exists.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool holdsTemporaryFile(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (FolderMedia::isTemporaryName(it->path().filename().string())) return true;
    return false;
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Throws on failure, so a test does not go on with an image that was never written.
void writeImage(const fs::path& file, const disk_image::FatImage& image) {
    std::string error;
    if (!writeFileAtomically(file, image.bytes(), error))
        throw std::runtime_error("cannot write " + file.string() + ": " + error);
}

void markMachineFolder(const fs::path& machine) {
    if (!fs::exists(machine / ".mivo-machine"))
        writeBytes(machine / ".mivo-machine", "This folder is a mivo machine folder.\n");
}

void setMarker(const fs::path& machine, int value) {
    writeBytes(machine / "marker", std::string(1, static_cast<char>(value)));
    // A folder with a marker stands for one mivo set up.
    markMachineFolder(machine);
}

int readMarker(const fs::path& machine) {
    std::string s = readBytes(machine / "marker");
    // The cast keeps bytes above 127 positive: 255 comes back as 255, not -1. A missing or empty
    // marker reads as 0.
    return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
}

RunResult runHeadless(const fs::path& machine, const std::string& keys, std::vector<std::string> args) {
    // Output goes to a sibling folder, "m-out" for "m", so the run's own files never mix with the
    // machine's, and the machine path may be absent or even a plain file.
    fs::path out = machine.parent_path() / (machine.filename().string() + "-out");
    fs::create_directories(out);
    args.insert(args.end(), {"--machine", machine.string(), "--keys", keys, "--dump", (out / "dump").string(),
                             "--trace", (out / "trace").string()});
    Options o;
    RunResult r;
    if (!parseCommandLine(args, o, r.error)) {
        r.status = 1;
        return r;
    }
    r.status = runHeadlessSession(o, r.error);
    r.dump = readBytes(out / "dump");
    r.trace = readBytes(out / "trace");
    return r;
}

// Status 1 means that the arguments or keys did not parse, 2 that the machine could not be set up;
// otherwise it follows from the outcome. The keys are parsed here because no session does it.
StepRunResult runHeadlessFrom(const fs::path& machine, const std::string& keys, Step first,
                              std::vector<std::string> args, Step stopBefore) {
    StepRunResult r;
    args.insert(args.end(), {"--machine", machine.string()});
    Options o;
    std::vector<Burst> bursts;
    if (!parseCommandLine(args, o, r.error) || !parseKeyScript(keys, bursts, r.error)) {
        r.status = 1;
        return r;
    }
    std::ostringstream trace;
    HeadlessHost host(std::move(bursts), &trace);
    Machine m(host, MachineFolder(o.machine));
    if (!setUpMachine(m, o, r.error)) {
        r.status = 2;
        return r;
    }
    Run run(m);
    RunOutcome outcome = RunOutcome::End;
    try {
        startRun(run);  // start-up as every run has it; its first screen is replaced by `first`
        // A step with a function means the run halted at a step still to be done; an empty one
        // means it came to its end.
        r.stopped = runSteps(run, first, stopBefore).fn != nullptr;
    } catch (const MachineEvent& ev) {
        // Running out of keys arrives as an exception and has its own outcome; any other machine
        // event counts as a normal end.
        outcome = ev.kind == MachineEvent::Kind::KeysExhausted ? RunOutcome::KeysExhausted : RunOutcome::End;
    }
    // Must come before the trace text is copied out below, or the copy would lack its last line.
    m.trace(std::string("@end ") + outcomeName(outcome), true);
    r.status = exitStatusFor(outcome);
    r.dump = screenDump(m.screen);
    r.trace = trace.str();
    r.state = run.state;
    return r;
}

std::string golden(const std::string& name) { return readBytes(fs::path(MIVO_TEST_DATA) / "golden" / name); }

void expectGolden(const std::string& name, const std::string& actualDump) {
    fs::path file = fs::path(MIVO_TEST_DATA) / "golden" / name;
    // When the variable is set, whatever its value, the file is rewritten and nothing is compared.
    if (std::getenv("MIVO_UPDATE_GOLDEN")) {
        writeBytes(file, actualDump);
        return;
    }
    // A failed ASSERT returns from this function alone; the calling test goes on.
    ASSERT_TRUE(fs::exists(file)) << "no golden file " << file << " (MIVO_UPDATE_GOLDEN=1 writes it)";
    EXPECT_EQ(actualDump, readBytes(file)) << "golden " << name;
}

// Row 0 is the dump's header line, so screen rows count from 1. The glyphs lie between the first
// bar and the last but one: "|A|B|07|" gives "A|B". A line with too few bars gives an empty
// string.
std::string dumpRow(const std::string& dump, int row) {
    std::istringstream in(dump);
    std::string line;
    for (int i = 0; i <= row && std::getline(in, line);) ++i;
    // The glyphs may hold '|' themselves; the colour columns never do.
    auto a = line.find('|');
    auto c = line.rfind('|');
    auto b = c == std::string::npos || c == 0 ? std::string::npos : line.rfind('|', c - 1);
    return a == std::string::npos || b == std::string::npos || b <= a ? std::string() : line.substr(a + 1, b - a - 1);
}

// Each token gets a space in front, so the result can be appended directly to a key script: 2 and
// "Down" give " Down Down".
std::string times(int n, const std::string& token) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " " + token;
    return s;
}

// Returns 0 when the operation throws nothing; exceptions other than DiskError pass through to the
// test.
int kindOf(const std::function<void()>& op) {
    try {
        op();
    } catch (const DiskError& e) {
        return e.kind;
    }
    return 0;
}

fs::path stageFourMachine(const TempDir& dir) {
    fs::path m = dir / "m";
    fs::create_directories(m);
    setMarker(m, 4);
    return m;
}

}  // namespace mivo::test
