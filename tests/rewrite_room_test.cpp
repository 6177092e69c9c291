// The room a write needs on a nearly full diskette: an append needs only its
// growth; a whole-file rewrite may reuse the clusters of the file it replaces
// (as a rewrite in place on the diskette would), and one that does not fit
// even then fails and keeps the old file. On the host the rewrite stays a new
// copy beside the old, swapped in whole.
#include <gtest/gtest.h>

#include "dos_fixture.h"

namespace mivo::test {
namespace {

const std::string kAbsent =
    "\x01"
    "absent";

// The text of a file up to its end-of-text mark (what a patch pads after it is left out).
std::string text(const std::string& bytes) {
    auto end = bytes.find('\x1a');
    return end == std::string::npos ? bytes : bytes.substr(0, end + 1);
}

struct RoomRow {
    const char* name;
    Files files;                     // on the diskette in drive A:
    bool installerPatch;             // else: command lines at the DOS prompt
    std::vector<std::string> lines;  // typed at A>
    std::vector<std::string> shows;  // in this order on the screens seen
    Files expect;                    // afterwards (text up to a 26)
};

// About 10K free on the boot diskette: the three files and the system files.
Files nearlyFullBootDiskette() {
    return {{"BIG.TXT", std::string(150000, 'b')},
            {"X.TXT", std::string(60000, 'x')},
            {"FILL.DAT", std::string(100000, 'f')}};
}

// An application diskette with no free cluster: its 10-byte CONFIG.SYS and a filler.
Files fullApplicationDiskette() {
    return {{"CONFIG.SYS", "FILES=10\r\n"}, {"FILLER.BIN", std::string(353 * 1024, 'f')}};
}

TEST(RoomForAWrite, ARewriteReusesTheClustersOfTheFileItReplaces) {
    // clang-format off
    const std::vector<RoomRow> rows = {
        {"an append of 4 bytes to a 150 KB file with 10 KB free",
         nearlyFullBootDiskette(),
         false,
         {"echo hi>>big.txt"},
         {"A>echo hi>>big.txt", "A>"},
         {{"BIG.TXT", std::string(150000, 'b') + "hi\r\n"}}},
        {"a rewrite that fits only in its own clusters and the free ones",
         nearlyFullBootDiskette(),
         false,
         {"copy x.txt fill.dat"},
         {"        1 File(s) copied"},
         {{"FILL.DAT", std::string(60000, 'x')}, {"X.TXT", std::string(60000, 'x')}}},
        {"a rewrite too big even in its own clusters fails and keeps the old file",
         nearlyFullBootDiskette(),
         false,
         {"copy big.txt x.txt", "dir x.txt"},
         {"Insufficient disk space", "X        TXT    60000"},
         {{"X.TXT", std::string(60000, 'x')}, {"BIG.TXT", std::string(150000, 'b')}}},
        {"a new file still needs a free cluster",
         nearlyFullBootDiskette(),
         false,
         {"copy fill.dat new.dat"},
         {"Insufficient disk space"},
         {{"NEW.DAT", kAbsent}, {"FILL.DAT", std::string(100000, 'f')}}},
        {"the installer patches a 10-byte CONFIG.SYS on a full application diskette",
         fullApplicationDiskette(),
         true,
         {},
         {},
         {{"CONFIG.SYS", "DEVICE=ZORORUR.COM\r\nFILES=10\r\n\x1a"}, {"FILLER.BIN", std::string(353 * 1024, 'f')}}},
    };
    // clang-format on
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        fs::path m = dir / "m", a = dir / "a";
        RunResult res;
        if (r.installerPatch) {
            for (const auto& [path, content] : r.files) writeBytes(a / path, content);
            fs::create_directories(m);
            setMarker(m, 4);
            res = runHeadless(m, "<Space>", {"vomem", "--drive", "A=" + a.string()});
            EXPECT_EQ(res.status, 0) << res.error;
            EXPECT_EQ(res.trace.find("@beep"), std::string::npos) << screenText(res.dump);
            EXPECT_NE(res.trace.find("@write a:config.sys 128\n@marker 5\n"), std::string::npos);
            EXPECT_EQ(readMarker(m), 5);
        } else {
            makeBootDiskette(a, r.files);
            res = bootFrom(m, a, typedLines(r.lines));
            ASSERT_EQ(res.status, 3) << res.error;
        }
        // Every screen the trace shows, so that scrolled text still counts.
        std::string seen;
        std::istringstream in(res.trace);
        for (std::string line; std::getline(in, line);)
            if (line.size() > 3 && line[2] == '|') seen += dumpRow("\n" + line, 1) + "\n";
        std::size_t at = 0;
        for (const auto& shown : r.shows) {
            auto found = seen.find(shown, at);
            EXPECT_NE(found, std::string::npos) << "missing: " << shown << "\n" << screenText(res.dump);
            if (found != std::string::npos) at = found + shown.size();
        }
        for (const auto& [name, content] : r.expect) {
            if (content == kAbsent) {
                EXPECT_FALSE(fs::exists(a / name)) << name;
            } else {
                EXPECT_EQ(text(readBytes(a / name)), content) << name;
            }
        }
        EXPECT_FALSE(holdsTemporaryFile(a));
    }
}

}  // namespace
}  // namespace mivo::test
