// Batches that loop, that are broken off, and that are not batches at all:
// the step limit, Ctrl+Break, garbage bytes, disk errors while reading.
#include <gtest/gtest.h>

#include <random>

#include "dos_fixture.h"

namespace mivo::test {
namespace {

const std::string kHead = "ECHO OFF\r\nCLS\r\n";

TEST(BatchControl, AGotoLoopEndsAtTheStepLimitWithStatus4) {
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {{"AUTOEXEC.BAT", kHead + ":LOOP\r\nGOTO LOOP\r\n"}});
    RunResult r = bootFrom(dir / "m", a, "", {"--max-steps", "500"});
    EXPECT_EQ(r.status, 4) << r.error;
    EXPECT_EQ(traceEvents(r.trace).back(), "@end step-limit");
}

TEST(BatchControl, KeyWaitsResetTheStepCount) {
    // Each round waits at PAUSE, so 3 lines per round never reach a limit of 5.
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {{"AUTOEXEC.BAT", kHead + ":LOOP\r\nPAUSE\r\nGOTO LOOP\r\n"}});
    RunResult r = bootFrom(dir / "m", a, "a b c d e f", {"--max-steps", "5"});
    EXPECT_EQ(r.status, 3) << r.error;  // the keys ran out, not the steps
}

TEST(BatchControl, CtrlBreakAsksToTerminateTheBatch) {
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {{"AUTOEXEC.BAT", kHead + "PAUSE\r\nECHO one\r\nPAUSE\r\nECHO two\r\n"}});
    // N: the batch goes on after the broken command; Y: it ends.
    RunResult r = bootFrom(dir / "m", a, "<Ctrl-Break> n <Ctrl-Break> y");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(screenLines(r.dump), (std::vector<std::string>{
                                       "Strike a key when ready . . . ^C",
                                       "Terminate batch job (Y/N)? n",
                                       "one",
                                       "Strike a key when ready . . . ^C",
                                       "Terminate batch job (Y/N)? y",
                                       "A>",
                                   }));
    EXPECT_TRUE(hasEvent(r.trace, "@batch-end A:\\AUTOEXEC.BAT"));
}

TEST(BatchControl, CtrlBreakTypedAheadStopsALoopBetweenLines) {
    // Keys typed at the PAUSE stay in the buffer; the break key among them is
    // seen before the next line, and the keys before it are flushed.
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {{"AUTOEXEC.BAT", kHead + ":LOOP\r\nPAUSE\r\nGOTO LOOP\r\n"}});
    RunResult r = bootFrom(dir / "m", a, "xyz<Ctrl-Break> Y", {"--max-steps", "100"});
    EXPECT_EQ(r.status, 3) << r.error;
    std::string text = screenText(r.dump);
    EXPECT_NE(text.find("^C\nTerminate batch job (Y/N)? Y\nA>"), std::string::npos) << text;
}

TEST(BatchControl, GarbageBatchFilesNeverCrashOrHang) {
    std::mt19937 rng(6);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        std::string junk;
        std::size_t n = rng() % 3000;
        for (std::size_t i = 0; i < n; ++i) {
            auto c = static_cast<char>(rng() % 256);
            // A little structure, so that lines, labels and commands occur.
            if (rng() % 8 == 0) junk += (rng() % 2 ? "\r\n" : rng() % 2 ? "\r\nGOTO X\r\n:X" : " >NUL ");
            junk += c;
        }
        TempDir dir;
        fs::path a = makeBootDiskette(dir / "a", {{"AUTOEXEC.BAT", junk}});
        RunResult r = bootFrom(dir / "m", a, "", {"--max-steps", "2000"});
        EXPECT_TRUE(r.status == 3 || r.status == 4) << r.status << " " << r.error;
        // Nothing but the diskette's own files: the system files and AUTOEXEC.BAT,
        // and whatever redirections made on it.
        EXPECT_TRUE(fs::exists(a / "COMMAND.COM"));
    }
}

TEST(BatchControl, ABatchFileThatVanishesIsMissing) {
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {{"AUTOEXEC.BAT", kHead + "DEL AUTOEXEC.BAT\r\nECHO after\r\n"}});
    RunResult r = bootFrom(dir / "m", a, "");
    EXPECT_EQ(screenLines(r.dump), (std::vector<std::string>{"Batch file missing", "A>"}));
}

TEST(BatchControl, ADiskErrorReadingTheBatchAsksAbortRetryIgnore) {
    // The batch is opened anew for every line; the fault hits the first one.
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {{"AUTOEXEC.BAT", kHead + "ECHO one\r\nECHO two\r\n"}});
    RunResult r = bootFrom(dir / "m", a, "r", {"--fault", "A:read-open:71"});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(hasEvent(r.trace, "@critical-error Not ready error reading drive A"));
    EXPECT_EQ(screenLines(r.dump), (std::vector<std::string>{"one", "two", "A>"}));  // retried

    r = bootFrom(dir / "m", a, "a", {"--fault", "A:read-open:71"});
    EXPECT_EQ(screenLines(r.dump),
              (std::vector<std::string>{"Not ready error reading drive A", "Abort, Retry, Ignore? a", "", "A>"}));
}

}  // namespace
}  // namespace mivo::test
