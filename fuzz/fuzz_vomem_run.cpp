// Whole installer runs driven by arbitrary key scripts, from every stage
// marker, with random faults on both drives. Invariants: no crash; at every
// key wait the cursor and colours are in range and the screen has not
// scrolled; the marker only takes values the stage table allows; every file
// written is a complete form.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "devices/atomic_file.h"
#include "drives/folder_media.h"
#include "front/headless/headless_host.h"
#include "handoff/resume_batch.h"
#include "handoff/text_file_writer.h"
#include "installer/run_loop.h"

namespace fs = std::filesystem;
using namespace mivo;

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Stands in for the plain headless host, so that every key wait of the installer passes through
// the screen checks.
struct CheckingHost : HeadlessHost {
    using HeadlessHost::HeadlessHost;
    // The checks come before the base call, so the screen is examined even when that call ends the
    // run by throwing.
    void waitForKeys(Machine& m, WaitIdiom idiom) override {
        const Screen& s = m.screen;
        check(s.cursorRow() >= 1 && s.cursorRow() <= 25 && s.cursorCol() >= 1 && s.cursorCol() <= s.columns());
        check(s.border() <= 15);
        check(s.scrolls() == 0);
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= s.columns(); ++c) check(s.at(r, c).fg <= 31 && s.at(r, c).bg <= 7);
        HeadlessHost::waitForKeys(m, idiom);
    }
};

// Every resume batch the installer may write: 256 stages, one for each value of a marker byte, in
// three variants each. The set is built on first use and kept for later inputs.
const std::set<std::string>& validBatches() {
    static const std::set<std::string> forms = [] {
        std::set<std::string> f;
        for (int stage = 0; stage < 256; ++stage) {
            f.insert(dosText(resumeBatchLines(stage, "", "")));
            f.insert(dosText(resumeBatchLines(stage, "MODE BW80", "MORE<ZORORUR.DOC")));
            f.insert(dosText(resumeBatchLines(stage, "MODE BW80", "PRINT ZORORUR.DOC")));
        }
        return f;
    }();
    return forms;
}

std::string readFile(const fs::path& p) {
    std::string s;
    readHostFile(p, s);
    return s;
}

// The low seven bits of an input byte, modulo the 24 entries, pick a token; the top bit starts a
// new burst. Byte 0x8E gives index 14, "<Esc>", in a burst of its own start. Reordering the table
// changes what saved inputs mean.
const char* const kTokens[] = {
    "a",       "r",   "t", "d",     "p",      "x",       "q",          "Q",    "R",    "A",       "T",
    "D",       "P",   " ", "<Esc>", "<PgDn>", "<Enter>", "<CapsLock>", "<F1>", "<Up>", "<Space>", "<Ctrl-Break>",
    "{A=app}", "{A=}"};
// 0 stands for no marker file. The lengths of this table and the two below are repeated as the
// literals 8, 5 and 6 where they are indexed, so change both together.
constexpr int kMarkers[] = {0, 1, 2, 3, 4, 5, 6, 11};
const FileOp kOps[] = {FileOp::ReadOpen, FileOp::Read, FileOp::WriteOpen, FileOp::Write, FileOp::Close};
constexpr int kKinds[] = {53, 57, 61, 70, 71, 72};
// Holds an old driver line between two others, so a patch has a line to drop and lines to keep.
const std::string kOldConfig = "FILES=20\r\nDEVICE=VIRTDRV.COM 64\r\nBUFFERS=15\r\n\x1a";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path root = fs::temp_directory_path() / ("mivo-fuzz-run-" + std::to_string(::getpid()));
    setSyncWrites(false);
    // The first three bytes choose the marker, the flags and the fault count; the rest are keys.
    if (size < 3) return 0;
    std::size_t i = 0;
    int marker = kMarkers[data[i++] % 8];
    int flags = data[i++];
    int faultCount = data[i++] % 3;

    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "C");
    fs::create_directories(root / "diskettes" / "app");
    if (flags & 1) {
        std::string e;
        writeFileAtomically(root / "diskettes" / "app" / "CONFIG.SYS", kOldConfig, e);
    }
    if (marker) {
        std::string e;
        writeFileAtomically(root / "marker", std::string(1, static_cast<char>(marker)), e);
    }

    std::vector<Burst> bursts;
    Burst current;
    // The limit is tested before each byte, and the unfinished burst is added after the loop, so
    // at most 65 bursts result.
    for (; i < size && bursts.size() < 64; ++i) {
        std::string t = kTokens[(data[i] & 0x7F) % (sizeof kTokens / sizeof *kTokens)];
        std::vector<Burst> one;
        std::string err;
        parseKeyScript(t, one, err);
        if (one.empty()) continue;
        if ((data[i] & 0x80) && !current.empty()) {
            bursts.push_back(current);
            current.clear();
        }
        current.insert(current.end(), one[0].begin(), one[0].end());
    }
    if (!current.empty()) bursts.push_back(current);

    CheckingHost host(std::move(bursts), nullptr);
    Machine m(host, MachineFolder(root));
    m.driveC.mount(root / "C", std::nullopt);
    std::string insertError;
    // With this flag drive A: stays empty, though the diskette's folder exists.
    if (!(flags & 2)) m.insertDiskette("app", insertError);
    for (int f = 0; f < faultCount && f * 3 + 3 < static_cast<int>(size); ++f) {
        // Faults are read backwards from the end, three bytes each, and those bytes may also have
        // served as keys. With 10 bytes, fault 0 takes bytes 7 to 9 and fault 1 bytes 4 to 6. The
        // loop condition keeps the pointer past the first byte.
        const std::uint8_t* b = data + size - 3 * (f + 1);
        m.faults.add(Fault{(b[0] & 1) ? 'C' : 'A', kOps[b[1] % 5], kKinds[b[2] % 6]});
    }
    // Denies new files in the diskette's folder during the run. The mode is set back afterwards so
    // that the next input can delete the tree.
    if (flags & 4) ::chmod((root / "diskettes" / "app").c_str(), 0555);
    try {
        runVomem(m);
    } catch (const MachineEvent&) {
        // The keys ran out, or the script restarted or switched off the machine.
    }
    ::chmod((root / "diskettes" / "app").c_str(), 0755);

    int after = m.marker.read();
    // A run that started at 11 may end at 11 or at 1 to 5, but not at 0 or 6.
    check(after == marker || (after >= 1 && after <= 5));
    if (fs::exists(root / "C" / "START.BAT")) check(validBatches().count(readFile(root / "C" / "START.BAT")) == 1);
    if (fs::exists(root / "C" / "CONFIG.SYS"))
        check(readFile(root / "C" / "CONFIG.SYS") == "DEVICE=ZORORUR.COM\r\n\x1a");
    fs::path app = root / "diskettes" / "app" / "CONFIG.SYS";
    if (fs::exists(app)) {
        std::string c = readFile(app);
        // Either the old file is untouched or the new one is whole: driver line first, padded to a
        // multiple of 128 bytes. The old text has 46 bytes, so the two cannot be confused.
        check(c == kOldConfig || (c.rfind("DEVICE=ZORORUR.COM\r\n", 0) == 0 && c.size() % 128 == 0));
    }
    // Holds after injected faults too: a failed write may not leave its temporary file behind.
    for (const auto& e : fs::directory_iterator(root / "diskettes" / "app"))
        check(!FolderMedia::isTemporaryName(e.path().filename().string()));
    return 0;
}
