// A patch killed at any step of the rewrite leaves the diskette's CONFIG.SYS
// either exactly as it was or complete in its new form, never torn; and the
// next run clears the leftover temporary file and patches it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "child_process.h"
#include "harness.h"

namespace mivo::test {
namespace {

// Runs the mivo binary with MIVO_TEST_KILL_AT_STEP=killAt (0: none) in its environment.
ChildResult runMivo(const std::vector<std::string>& args, int killAt) {
    ChildOptions options;
    options.env.push_back(
        {"MIVO_TEST_KILL_AT_STEP", killAt > 0 ? std::optional<std::string>(std::to_string(killAt)) : std::nullopt});
    return runMivoProcess(args, options);
}

TEST(InstallKill, AKilledRewriteNeverLeavesATornConfigSys) {
    std::string old;
    for (int i = 1; i <= 30; ++i) old += "SET KEEP" + std::to_string(i) + "=THIS LINE MUST SURVIVE\r\n";
    old += "DEVICE=VIRTDRV.COM 64\r\n\x1a";
    std::string patched = "DEVICE=ZORORUR.COM\r\n" + old.substr(0, old.find("DEVICE=VIRTDRV")) + "\x1a";
    patched.append((128 - patched.size() % 128) % 128, '\x1a');

    // One machine folder, prepared by a run that stops at the patch prompt, is
    // copied for every kill, so the steps counted are those of the patch and after.
    TempDir base;
    fs::create_directories(base / "m");
    setMarker(base / "m", 4);
    ASSERT_EQ(runMivo({"vomem", "--machine", (base / "m").string(), "--keys", "{A=}"}, 0).status, 3);

    int killedWithOld = 0, killedWithNew = 0, killedWithTemp = 0;
    bool finished = false;
    for (int step = 1; step <= 200 && !finished; ++step) {
        SCOPED_TRACE(step);
        TempDir dir;
        fs::path m = dir / "m", app = dir / "app";
        fs::copy(base / "m", m, fs::copy_options::recursive);
        writeBytes(app / "CONFIG.SYS", old);
        const std::vector<std::string> args = {"vomem",  "--machine", m.string(), "--drive", "A=" + app.string(),
                                               "--keys", "<Space>"};
        ChildResult r = runMivo(args, step);
        std::string now = readBytes(app / "CONFIG.SYS");
        if (!r.killed) {
            ASSERT_EQ(r.status, 0);
            EXPECT_EQ(now, patched);
            finished = true;
            break;
        }
        ASSERT_TRUE(now == old || now == patched) << "torn CONFIG.SYS after a kill at step " << step;
        const bool withTemp = holdsTemporaryFile(app);
        int& seen = now == old ? (withTemp ? killedWithTemp : killedWithOld) : killedWithNew;
        if (seen++ > 0 && step % 5 != 0) continue;  // the next run is tried on a sample of the kills
        if (readMarker(m) == 5) {                   // killed after the marker: the patch was complete
            EXPECT_EQ(now, patched);
            continue;
        }
        // The next run removes the leftover and patches the diskette; a second
        // patch of a patched file changes nothing.
        ChildResult again = runMivo(args, 0);
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(readBytes(app / "CONFIG.SYS"), patched);
        EXPECT_EQ(std::distance(fs::directory_iterator(app), fs::directory_iterator()), 1);
        EXPECT_EQ(readMarker(m), 5);
    }
    EXPECT_TRUE(finished);
    // The kills fell before, during and after the replacement.
    EXPECT_GE(killedWithOld, 1);
    EXPECT_GE(killedWithTemp, 3);
    EXPECT_GE(killedWithNew, 1);
}

}  // namespace
}  // namespace mivo::test
