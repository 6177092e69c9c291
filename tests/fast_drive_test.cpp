// A fast drive takes no time and changes nothing else: a course played with
// --fast-drive leaves the same trace, screens and files.
#include <gtest/gtest.h>

#include "dos_fixture.h"

namespace mivo::test {
namespace {

TEST(FastDrive, ACourseLeavesTheSameTraceDumpAndFiles) {
    const std::string keys =
        "<Space> a b {A=dos}c d e {A=blank1}f n <Esc> <Ctrl-Alt-Del> OPTSET<Enter> <Space> <Enter>";
    TempDir real, fast;
    RunResult a = runHeadless(real / "m", keys, {"boot"});
    RunResult b = runHeadless(fast / "m", keys, {"boot", "--fast-drive"});
    ASSERT_EQ(a.status, 3) << a.error;
    EXPECT_EQ(b.status, a.status);
    EXPECT_EQ(b.dump, a.dump);
    EXPECT_EQ(b.trace, a.trace);
    for (const char* f : {"diskettes/blank1/CONFIG.SYS", "diskettes/blank1/ZORORUR.OPT", "C/START.BAT", "marker"})
        EXPECT_EQ(readBytes(fast / "m" / f), readBytes(real / "m" / f)) << f;
}

}  // namespace
}  // namespace mivo::test
