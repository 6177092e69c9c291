// A failure of the host that the Mivo cannot know about (its disk full) is
// said on standard error in a headless run; the program sees its disk error
// as before, the drive stays as it was and the session goes on. The full disk
// is a small memory file system mounted for the test (skipped where mounting
// is not allowed).
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "dos_fixture.h"
#include "front/common/command_line.h"
#include "front/session/headless_session.h"
#include "harness.h"

namespace mivo::test {
namespace {

// A tmpfs of `kib` KiB at `dir`, unmounted at the end.
class SmallDisk {
  public:
    SmallDisk(const fs::path& dir, int kib) : dir_(dir) {
        fs::create_directories(dir);
        std::string options = "size=" + std::to_string(kib) + "k";
        mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    // Fills what is left with one file.
    void fill() const {
        std::ofstream out(dir_ / "filler", std::ios::binary);
        std::string block(4096, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }

  private:
    fs::path dir_;
    bool mounted_ = false;
    std::string why_;
};

const std::string kOldBatch = "ECHO OFF\r\nBREAK OFF\r\nVOMEM\r\n:\r\n\x1a";

TEST(HostFailureNotice, FullHostDiskIsSaidAndTheDriveStaysAsItWas) {
    struct Case {
        const char* what;
        bool machineOnSmallDisk;  // else the application diskette is there
        std::string keys;
        std::string said;
    };
    // clang-format off
    const Case cases[] = {
        {"the patch of the application diskette", false, "<F10>",
         "drive A: the host could not write"},
        {"a diskette put into drive A:", true, "{A=app}", "cannot record drive A: in"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SmallDisk disk(dir / "small", 1024);
        if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here: " << disk.why();
        fs::path m = c.machineOnSmallDisk ? dir / "small" / "m" : dir / "m";
        fs::path app = c.machineOnSmallDisk ? dir / "app" : dir / "small" / "app";
        fs::path config = c.machineOnSmallDisk ? m / "diskettes" / "app" / "CONFIG.SYS" : app / "CONFIG.SYS";
        if (!c.machineOnSmallDisk) writeBytes(config, "FILES=10\r\n\x1a");
        ASSERT_EQ(runHeadless(m, "", {"vomem"}).status, 0);
        setMarker(m, c.machineOnSmallDisk ? 1 : 4);
        writeBytes(m / "C" / "START.BAT", kOldBatch);
        std::string driveA = readBytes(m / "drive-a");
        std::string oldConfig = readBytes(config);
        disk.fill();

        std::vector<std::string> args = {"vomem", "--machine", m.string(), "--keys", c.keys};
        if (!c.machineOnSmallDisk) args.insert(args.end(), {"--drive", "A=" + app.string()});
        Options o;
        std::string err;
        ASSERT_TRUE(parseCommandLine(args, o, err)) << err;
        ::testing::internal::CaptureStderr();
        int status = runHeadlessSession(o, err);
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find(std::strerror(ENOSPC)), std::string::npos) << said;
        // Nothing changed: the diskette's file, the recorded drive, the marker.
        EXPECT_EQ(readBytes(config), oldConfig);
        EXPECT_EQ(readBytes(m / "drive-a"), driveA);
        EXPECT_EQ(readMarker(m), c.machineOnSmallDisk ? 1 : 4);
        // The session went on to its next wait.
        EXPECT_EQ(status, 3) << err;
    }
}

// Output redirected onto a diskette whose host disk is full: the stream write
// fails as a full disk for DOS and the host's reason is said, as for a whole-file write.
TEST(HostFailureNotice, AStreamWriteOnAFullHostDiskIsSaid) {
    TempDir dir;
    SmallDisk disk(dir / "small", 1024);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here: " << disk.why();
    fs::path a = makeBootDiskette(dir / "small" / "a", {{"KEEP.TXT", "kept\r\n"}});
    disk.fill();
    std::vector<std::string> args = {"boot",
                                     "--machine",
                                     (dir / "m").string(),
                                     "--drive",
                                     "A=" + a.string(),
                                     "--keys",
                                     typedLines({"echo hi>out.txt", "echo still here"})};
    Options o;
    std::string err;
    ASSERT_TRUE(parseCommandLine(args, o, err)) << err;
    ::testing::internal::CaptureStderr();
    int status = runHeadlessSession(o, err);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("drive A: the host could not write " + (a / "OUT.TXT").string()), std::string::npos) << said;
    EXPECT_NE(said.find(std::strerror(ENOSPC)), std::string::npos) << said;
    EXPECT_EQ(readBytes(a / "KEEP.TXT"), "kept\r\n");
    EXPECT_EQ(status, 3) << err;  // the session went on to its next wait
}

}  // namespace
}  // namespace mivo::test
