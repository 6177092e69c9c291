// Screenshots into the machine folder: numbered, never over an existing one.
#include <gtest/gtest.h>

#include "devices/host.h"
#include "front/png/screenshot.h"
#include "harness.h"

namespace mivo::test {
namespace {

// Enough of a host to build a Machine: the clock stands at 0 and waits return at once, as these
// tests run no program.
struct NoHost : Host {
    void waitForKeys(Machine&, WaitIdiom) override {}
    double now() override { return 0; }
    void sleepUntil(double) override {}
    void pause(Machine&, long) override {}
};

TEST(Screenshot, NumbersFollowTheHighestPictureThere) {
    TempDir dir;
    NoHost host;
    Machine machine(host, MachineFolder(dir / "m"));
    std::string path, error;
    ASSERT_TRUE(saveScreenshot(machine, path, error)) << error;
    EXPECT_EQ(path, (dir / "m" / "screenshots" / "screenshot-001.png").string());
    ASSERT_TRUE(saveScreenshot(machine, path, error)) << error;
    EXPECT_EQ(fs::path(path).filename(), "screenshot-002.png");

    // A gap (a deleted picture) is not filled; other files are not counted.
    writeBytes(dir / "m" / "screenshots" / "screenshot-007.png", "x");
    // Neither name may count: taking 99 from this one or 900 from the next would make the
    // following picture 100 or 901 instead of 008.
    writeBytes(dir / "m" / "screenshots" / "screenshot-99x.png", "x");
    writeBytes(dir / "m" / "screenshots" / "notes-900.png", "x");
    ASSERT_TRUE(saveScreenshot(machine, path, error)) << error;
    EXPECT_EQ(fs::path(path).filename(), "screenshot-008.png");
    // A PNG file starts with the byte 0x89 and then these three letters, hence the offset of 1.
    EXPECT_EQ(readBytes(path).substr(1, 3), "PNG");
}

TEST(Screenshot, AFileInThePlaceOfTheFolderIsAnError) {
    TempDir dir;
    // With a plain file under this name the screenshots folder cannot be created, so saving must
    // fail, name the place in the error and leave path empty.
    writeBytes(dir / "m" / "screenshots", "a file, not a folder");
    NoHost host;
    Machine machine(host, MachineFolder(dir / "m"));
    std::string path, error;
    EXPECT_FALSE(saveScreenshot(machine, path, error));
    EXPECT_NE(error.find("screenshots"), std::string::npos) << error;
    EXPECT_TRUE(path.empty());
}

}  // namespace
}  // namespace mivo::test
