// A diskette swap forgotten at each point where a course asks for one: the
// options diskette stays byte for byte as it came, and the screen that
// follows asks again for the diskette instead of going on.
#include <gtest/gtest.h>

#include <map>

#include "dos_fixture.h"

namespace mivo::test {
namespace {

// Every file under a folder diskette, by its path there, with its bytes.
std::map<std::string, std::string> filesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = readBytes(e.path());
    return files;
}

// The options diskette as a new shelf holds it.
std::map<std::string, std::string> shippedOptions() {
    std::map<std::string, std::string> files;
    for (const auto& d : builtinDiskettes())
        if (d.name == kOptionsDisketteName)
            for (const auto& f : d.files) files[f.path] = f.content;
    return files;
}

struct ForgottenSwap {
    const char* name;
    const char* keys;     // from power-on on a new machine; the swap left out
    const char* golden;   // the screen the run ends on
    const char* event;    // a trace event that shows what the batch did instead
};

TEST(ForgottenSwap, TheOptionsDisketteIsUnchangedAndTheScreenAsksAgain) {
    const ForgottenSwap rows[] = {
        // The label screen asks for the DOS diskette; options stays in A:.
        // A:DISKCOPY is not found, and the batch's own test (A:MORE.COM) sees
        // that the DOS diskette is not in: it asks for it and waits.
        {"backup, DOS diskette at the label screen", "<Space> a b c d", "forgotten_swap/backup_label.dump",
         "@command ECHO Insert Original DOS diskette"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        fs::path m = dir / "m";
        RunResult r = runHeadless(m, row.keys, {"boot"});
        ASSERT_EQ(r.status, 3) << r.error;
        EXPECT_EQ(filesOf(m / "diskettes" / "options"), shippedOptions());
        EXPECT_TRUE(hasEvent(r.trace, row.event));
        expectGolden(row.golden, r.dump);
    }
}

}  // namespace
}  // namespace mivo::test
