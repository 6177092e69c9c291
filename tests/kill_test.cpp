// A process killed at any step of a file replacement leaves every file either
// the old one or the new one, byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_process.h"
#include "dos_fixture.h"
#include "drives/disk_image/image_file.h"
#include "handoff/resume_batch.h"
#include "handoff/text_file_writer.h"
#include "harness.h"

namespace mivo::test {
namespace {

// Runs the mivo binary with the kill hook at `step`; true when it was killed.
bool runKilledAt(int step, const std::vector<std::string>& args) {
    ChildOptions options;
    options.env.push_back({"MIVO_TEST_KILL_AT_STEP", std::to_string(step)});
    return runMivoProcess(args, options).killed;
}

TEST(KillDuringReplacement, FirstRunFilesAndMarkerAreOldOrNewAtEveryStep) {
    const std::string oldBatch = "ECHO OFF\r\nBREAK OFF\r\nVOMEM\r\nold\r\n\x1a";
    const std::string oldConfig = "FILES=10\r\n\x1a";
    const std::string newBatch = dosText(resumeBatchLines(7, "", ""));
    const std::string newConfig = "DEVICE=ZORORUR.COM\r\n\x1a";
    int step = 1;
    for (; step < 200; ++step) {
        SCOPED_TRACE(step);
        TempDir dir;
        fs::path m = dir / "m";
        writeBytes(m / "C" / "START.BAT", oldBatch);
        writeBytes(m / "C" / "CONFIG.SYS", oldConfig);
        setMarker(m, 7);
        writeBytes(m / "drive-a", "");
        bool killed = runKilledAt(step, {"vomem", "--machine", m.string(), "--keys", ""});
        std::string batch = readBytes(m / "C" / "START.BAT");
        std::string config = readBytes(m / "C" / "CONFIG.SYS");
        int marker = readMarker(m);
        EXPECT_TRUE(batch == oldBatch || batch == newBatch);
        EXPECT_TRUE(config == oldConfig || config == newConfig);
        EXPECT_TRUE(marker == 7 || marker == 1);
        if (!killed) {
            EXPECT_EQ(batch, newBatch);
            EXPECT_EQ(config, newConfig);
            EXPECT_EQ(marker, 1);
            break;
        }
    }
    EXPECT_GT(step, 6) << "the hook should stop the run at several steps";
    EXPECT_LT(step, 200);
}

// A diskette image DOS changes is saved whole, written beside and renamed,
// then through the copy kept beside it (the changed sectors written into it,
// and the two exchanged): killed at any step of either save, the image is
// one the commands left, never torn; a run to its end leaves nothing beside it.
TEST(KillDuringReplacement, ADisketteImageIsOldOrNewAtEveryStep) {
    disk_image::FatImage boot = disk_image::FatImage::blank();
    for (const char* name : {kBiosFile, kDosFile, kCommandFile}) boot.writeFile(name, systemFileContent(name));
    const std::string note = std::string(5000, 'n') + "\r\n";
    boot.writeFile("NOTE.TXT", note);
    int step = 1;
    for (; step < 200; ++step) {
        SCOPED_TRACE(step);
        TempDir dir;
        fs::path img = dir / "boot.img";
        test::writeImage(img, boot);
        bool killed = runKilledAt(step, {"boot", "--machine", (dir / "m").string(), "--drive", "A=" + img.string(),
                                         "--keys", typedLines({"copy note.txt new.txt", "del note.txt"})});
        std::string bytes = readBytes(img);
        ASSERT_NO_THROW(disk_image::FatImage::fromBytes(bytes)) << "a sound image at every step";
        disk_image::FatImage now = disk_image::FatImage::fromBytes(bytes);
        const bool copied = now.find("NEW.TXT") && now.readFile("NEW.TXT") == note;
        const bool deleted = copied && !now.find("NOTE.TXT");
        EXPECT_TRUE(bytes == boot.bytes() || (copied && (deleted || now.readFile("NOTE.TXT") == note)));
        if (!killed) {
            EXPECT_TRUE(deleted);
            std::vector<std::string> beside;
            for (const auto& e : fs::directory_iterator(dir.path()))
                if (e.path() != img && e.path() != dir / "m") beside.push_back(e.path().filename().string());
            EXPECT_EQ(beside, std::vector<std::string>{});
            break;
        }
    }
    EXPECT_GT(step, 3) << "the hook should stop the run at several steps";
    EXPECT_LT(step, 200);
}

}  // namespace
}  // namespace mivo::test
