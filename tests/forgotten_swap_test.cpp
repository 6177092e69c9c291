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

// A built-in diskette as a new shelf holds it.
std::map<std::string, std::string> shipped(const std::string& name) {
    std::map<std::string, std::string> files;
    for (const auto& d : builtinDiskettes())
        if (d.name == name)
            for (const auto& f : d.files) files[f.path] = f.content;
    return files;
}

struct ForgottenSwap {
    const char* name;
    const char* keys;    // from power-on on a new machine; the swap left out
    const char* golden;  // the screen the run ends on
    const char* event;   // a trace event that shows what the batch did instead
};

TEST(ForgottenSwap, TheOptionsDisketteIsUnchangedAndTheScreenAsksAgain) {
    // clang-format off
    const ForgottenSwap rows[] = {
        // The label screen asks for the DOS diskette; options stays in A:.
        // A:DISKCOPY is not found, and the batch's own test (A:MORE.COM) sees
        // that the DOS diskette is not in: it asks for it and waits.
        {"backup, DOS diskette at the label screen", "<Space> a b c d", "forgotten_swap/backup_label.dump",
         "@command ECHO Insert Original DOS diskette"},
        // DISKCOPY's TARGET prompt: dos stays in A: instead of blank1. The
        // copy is refused, and the batch, finding the DOS diskette, goes on
        // to delete from it: DOS says the diskette is write-protected.
        {"backup, blank diskette at DISKCOPY's target", "<Space> a b {A=dos}c d e f n", "forgotten_swap/backup_target.dump",
         "@command DEL A:BASIC.COM"},
        // The stage-4 run asks for the application diskette; options stays
        // in A:. The patch of its CONFIG.SYS is refused, and the run says why.
        {"application, application diskette at the patch prompt", "<PgDn> <Space> a <Space> <Space>",
         "forgotten_swap/application_patch.dump", "@marker 4"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        fs::path m = dir / "m";
        RunResult r = runHeadless(m, row.keys, {"boot"});
        ASSERT_EQ(r.status, 3) << r.error;
        // Neither diskette that ships write-protected has changed.
        for (const char* name : {"options", "dos"}) EXPECT_EQ(filesOf(m / "diskettes" / name), shipped(name)) << name;
        EXPECT_TRUE(hasEvent(r.trace, row.event));
        expectGolden(row.golden, r.dump);
    }
}

}  // namespace
}  // namespace mivo::test
