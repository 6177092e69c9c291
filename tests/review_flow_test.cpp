// The review of the memory options and the technical reference chooser as the
// user goes through them: where each key leads, what is written, and what a
// wrong key does (a beep, nothing redrawn, nothing discarded).
#include <gtest/gtest.h>
#include <pthread.h>

#include "front/common/command_line.h"
#include "front/common/machine_setup.h"
#include "front/headless/headless_host.h"
#include "front/session/headless_session.h"
#include "harness.h"
#include "machine/machine.h"

namespace mivo::test {
namespace {

// One review from R on the completion screen to the key on closing screen 1.
// `offerKey` answers the video-buffer offer; `options` is how many options the
// walkthrough then offers.
std::string review(const std::string& offerKey, int options) {
    std::string keys = " r" + times(4, "<Space>") + " " + offerKey;
    if (offerKey == "<PgDn>") keys += times(2, "<Space>");
    return keys + times(2, "<Space>") + times(options, "<Space>") + " <Space>";
}

// Reaches the main menu of a stage-3 run: the chooser's Esc sets entryKey 81.
const std::string kToMainMenu = "t <Esc>";

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string padded(std::string row) {
    row.resize(40, ' ');
    return row;
}

// Columns from..from+n-1 of a dump row (the row is UTF-8: box lines take
// several bytes).
std::string columns(const std::string& row, int from, int n) {
    std::string out;
    int col = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        bool starts = (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80;
        if (starts) ++col;
        if (col >= from + n) break;
        if (col >= from) out += row[i];
    }
    return out;
}

RunResult stage3Run(const TempDir& dir, const std::string& keys) {
    fs::path m = dir / "m";
    setMarker(m, 3);
    return runHeadless(m, keys);
}

TEST(ReviewFlow, VideoPathEndsInCongratulationsWithTheRestartPrompt) {
    TempDir dir;
    std::string keys = "r" + times(4, "<Space>") + " <PgDn>" + times(2, "<Space>") + times(2, "<Space>") +
                       times(6, "<Space>") + " <Space> x";
    RunResult r = stage3Run(dir, keys);
    ASSERT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(dumpRow(r.dump, 1), padded("          CONGRATULATIONS"));
    EXPECT_EQ(dumpRow(r.dump, 22), padded(""));
    EXPECT_EQ(dumpRow(r.dump, 23), padded("Press and hold \"CTRL\", \"ALT\" AND \"DEL\""));
    EXPECT_EQ(count(r.trace, "@beep\n"), 1u);  // the seventh option's
    EXPECT_NE(r.trace.find("@wait restart\n"), std::string::npos);
    // Nothing is handed on: the marker keeps 3 and no batch is written.
    EXPECT_EQ(readMarker(dir / "m"), 3);
    EXPECT_FALSE(fs::exists(dir / "m" / "C" / "START.BAT"));

    // No key leaves CONGRATULATIONS; only a restart ends the run.
    r = stage3Run(dir, keys + " <Esc> <Space> <Ctrl-Alt-Del>");
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_NE(r.trace.find("@end restart\n"), std::string::npos);
    EXPECT_EQ(dumpRow(r.dump, 23), padded("Press and hold \"CTRL\", \"ALT\" AND \"DEL\""));
}

TEST(ReviewFlow, SkipPathReturnsToTheMainMenuAndTheLatestOfferChoiceCounts) {
    // Seven options, then three: the second review offers only three.
    TempDir dir;
    RunResult r = stage3Run(dir, kToMainMenu + review("<PgDn>", 7) + review("<Space>", 3));
    ASSERT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(dumpRow(r.dump, 23), padded("Press the ESC key to EXIT"));
    EXPECT_EQ(r.trace.find("CONGRATULATIONS"), std::string::npos);
    EXPECT_EQ(count(r.trace, "@beep\n"), 2u);

    // Three options, then seven: the third option of the second review is not
    // the last one (no beep, no "R" line), and a space steps on.
    TempDir dir2;
    std::string secondReview = " r" + times(4, "<Space>") + " <PgDn>" + times(4, "<Space>") + times(2, "<Space>");
    r = stage3Run(dir2, kToMainMenu + review("<Space>", 3) + secondReview);
    ASSERT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(columns(dumpRow(r.dump, 10), 23, 15), "  W/MEMORY DISK");
    EXPECT_EQ(dumpRow(r.dump, 22), padded(""));
    EXPECT_EQ(count(r.trace, "@beep\n"), 1u);
    r = stage3Run(dir2, kToMainMenu + review("<Space>", 3) + secondReview + " <Space>");
    EXPECT_EQ(columns(dumpRow(r.dump, 9), 23, 13), "    32K VIDEO");
}

TEST(ReviewFlow, SkipPathOfTheIntroductionComesBackToTheMainMenuAfterAReview) {
    // Stage 1: Fn-PgDn on the introduction, a key on the help line, then the
    // main menu; after a review the main menu comes back.
    TempDir dir;
    fs::path m = dir / "m";
    setMarker(m, 1);
    RunResult r = runHeadless(m, "<PgDn> <Space>" + review("<PgDn>", 7));
    ASSERT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(dumpRow(r.dump, 23), padded("Press the ESC key to EXIT"));
    EXPECT_EQ(r.trace.find("CONGRATULATIONS"), std::string::npos);
    EXPECT_EQ(readMarker(m), 1);
}

TEST(ReviewFlow, OfferKeysChooseTheVideoSection) {
    // Caps Lock is on after the completion screen: q gives "Q" (code 81, as
    // PgDn), and the script's Q (Shift) gives "q".
    struct Case {
        const char* key;
        bool video;
    };
    for (Case c : {Case{"<PgDn>", true}, Case{"q", true}, Case{"Q", false}, Case{"<Space>", false},
                   Case{"<Enter>", false}, Case{"<Esc>", false}, Case{"<PgUp>", false}}) {
        SCOPED_TRACE(c.key);
        TempDir dir;
        RunResult r = stage3Run(dir, "r" + times(4, "<Space>") + " " + c.key);
        ASSERT_EQ(r.status, 3) << r.error;
        if (c.video) {
            EXPECT_EQ(dumpRow(r.dump, 1), padded("             VIDEO BUFFER"));
        } else {
            EXPECT_EQ(dumpRow(r.dump, 2), padded("              OPTSET"));
        }
    }
}

TEST(ReviewFlow, EveryDescriptionAndInstructionScreenNeedsAKeyOfItsOwn) {
    // Keys typed ahead are discarded before each wait, and Esc continues like
    // any other key: four keys at once on the first screen move one screen on.
    TempDir dir;
    RunResult r = stage3Run(dir, "r <Esc><Space><Space><Space>");
    ASSERT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(dumpRow(r.dump, 1), padded("           MEMORY EXPANSION"));

    r = stage3Run(dir, "r" + times(4, "<Esc>") + " <Space> <Esc><Esc><Esc>");
    ASSERT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(dumpRow(r.dump, 2), padded("To change the memory option, press"));
}

TEST(ReviewFlow, WalkthroughKeys) {
    // The skip path: three options.
    const std::string toOption1 = "r" + times(4, "<Space>") + " <Space>" + times(2, "<Space>");
    const std::string toLast3 = toOption1 + times(2, "<Space>");
    struct Case {
        const char* what;
        std::string keys;
        std::size_t beeps;
        const char* row8Label;  // the label inside the diskette on row 8
        bool rLine;             // "Press the "R" key to review or" on row 22
    };
    // clang-format off
    const Case cases[] = {
        // On the first option R (the r key under Caps Lock), Enter, Esc, an
        // extended key and Shift+r all beep, and nothing else happens.
        {"wrong keys on option 1", toOption1 + " r <Enter> <Esc> <PgDn> R", 5,
         "    STANDARD    ", false},
        // After a beep the key typed ahead is taken at once.
        {"typed ahead after a beep", toOption1 + " x<Space>", 1, "MEMORY EXPANSION",
         false},
        {"last of three", toLast3, 1, "MEMORY EXPANSION", true},
        // Shift+r gives "r" under Caps Lock: it beeps on the last option too.
        {"lower-case r on the last option", toLast3 + " R", 2, "MEMORY EXPANSION", true},
        {"R on the last option starts again", toLast3 + " r", 1, "    STANDARD    ", false},
        // Stepping through all options again beeps again on the last one.
        {"R, then through again", toLast3 + " r <Space> <Space>", 2, "MEMORY EXPANSION", true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunResult r = stage3Run(dir, c.keys);
        ASSERT_EQ(r.status, 3) << r.error;
        EXPECT_EQ(dumpRow(r.dump, 1), padded("     REMEMBER!"));
        EXPECT_EQ(count(r.trace, "@beep\n"), c.beeps);
        EXPECT_EQ(columns(dumpRow(r.dump, 8), 23, 16), c.row8Label);
        EXPECT_EQ(dumpRow(r.dump, 22), padded(c.rLine ? "Press the \"R\" key to review or" : ""));
    }
}

TEST(ReviewFlow, SteppingLeavesNoTraceOfTheLowerBenefitBlocks) {
    // Option 5 (index 4) fills rows 15 to 20 (blocks D and E); option 6 only
    // rows 15 to 18: rows 19 and 20 must be blank again in columns 1 to 20.
    TempDir dir;
    std::string toOption6 = "r" + times(4, "<Space>") + " <PgDn>" + times(4, "<Space>") + times(5, "<Space>");
    RunResult r = stage3Run(dir, toOption6);
    ASSERT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(dumpRow(r.dump, 18), padded(""));
    EXPECT_EQ(dumpRow(r.dump, 19), padded(""));
    EXPECT_EQ(dumpRow(r.dump, 20), padded(""));
    EXPECT_EQ(dumpRow(r.dump, 15), padded("- Software"));
}

TEST(ReviewFlow, ChooserHandsOffWithTheTechnicalReferenceBatch) {
    const std::string head = "ECHO OFF\r\nBREAK OFF\r\nVOMEM\r\na:\r\nMODE BW80\r\n";
    const std::string display = head + "MORE<ZORORUR.DOC\r\nCLS\r\nA:\r\n\x1a";
    const std::string print = head + "PRINT ZORORUR.DOC\r\nCLS\r\nA:\r\n\x1a";
    ASSERT_EQ(display.size(), 71u);
    ASSERT_EQ(print.size(), 72u);
    struct Case {
        const char* keys;
        const std::string& batch;
        std::size_t beeps;
    };
    // clang-format off
    const Case cases[] = {
        {"t d", display, 0},
        {"t D", display, 0},
        {"td", display, 0},  // typed ahead on the completion screen: the choice
        {"t x<Down>d", display, 2},
        {"t <Esc> t p <Space>", print, 0},
        {"t P <Esc>", print, 0},  // any key leaves the paper advice
        {"t p <Esc>", print, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TempDir dir;
        RunResult r = stage3Run(dir, c.keys);
        ASSERT_EQ(r.status, 0) << r.error;
        EXPECT_EQ(readBytes(dir / "m" / "C" / "START.BAT"), c.batch);
        EXPECT_EQ(readMarker(dir / "m"), 3);
        EXPECT_EQ(count(r.trace, "@beep\n"), c.beeps);
        // The screen was cleared before the hand-off.
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(dumpRow(r.dump, row), padded("")) << row;
    }
}

TEST(ReviewFlow, ChooserEscLeavesTheExtraCommandsEmptyAndClosingReturnsToTheMenu) {
    // After Esc a review ends in the main menu, and Esc there hands off
    // (stage value 5) without the chooser's commands.
    TempDir dir;
    RunResult r = stage3Run(dir, kToMainMenu + review("<Space>", 3) + " <Esc>");
    ASSERT_EQ(r.status, 0) << r.error;
    std::string batch = readBytes(dir / "m" / "C" / "START.BAT");
    EXPECT_EQ(batch.find("MODE"), std::string::npos);
    EXPECT_EQ(batch.find("ZORORUR.DOC"), std::string::npos);
    EXPECT_NE(batch.find(":\r\n:\r\n:\r\nCLS\r\nA:\r\n"), std::string::npos);
}

// A headless host that notes, at every wait, how often the screen has changed
// and how many tones have sounded.
class RecordingHost : public HeadlessHost {
  public:
    using HeadlessHost::HeadlessHost;
    struct Wait {
        std::uint64_t generation;
        int tones;
    };
    void waitForKeys(Machine& m, WaitIdiom idiom) override {
        waits.push_back({m.screen.generation(), tones});
        HeadlessHost::waitForKeys(m, idiom);
    }
    void tone(Machine&) override { ++tones; }
    std::vector<Wait> waits;
    int tones = 0;
};

std::vector<RecordingHost::Wait> recordStage3Run(const TempDir& dir, const std::string& keys) {
    std::vector<Burst> bursts;
    std::string error;
    EXPECT_TRUE(parseKeyScript(keys, bursts, error)) << error;
    RecordingHost host(std::move(bursts), nullptr);
    Options o;
    o.mode = Options::Mode::Vomem;
    o.machine = (dir / "m").string();
    setMarker(dir / "m", 3);
    Machine machine(host, MachineFolder(o.machine));
    EXPECT_TRUE(setUpMachine(machine, o, error)) << error;
    EXPECT_EQ(runProgram(machine, o), RunOutcome::KeysExhausted);
    return host.waits;
}

TEST(ReviewFlow, WrongKeysBeepOnceEachAndRedrawNothing) {
    struct Case {
        const char* where;
        std::string keys;  // the last burst is the wrong key
    };
    // clang-format off
    const Case cases[] = {
        {"chooser from the main menu", kToMainMenu + " T x"},
        {"chooser, extended key", "t <F1>"},
        {"walkthrough, first option", "r" + times(4, "<Space>") + " <Space>" + times(2, "<Space>") + " <Enter>"},
        {"walkthrough, last option", "r" + times(4, "<Space>") + " <Space>" + times(4, "<Space>") + " <Esc>"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TempDir dir;
        auto waits = recordStage3Run(dir, c.keys);
        ASSERT_GE(waits.size(), 2u);
        const auto& before = waits[waits.size() - 2];
        const auto& after = waits.back();
        EXPECT_EQ(after.generation, before.generation);
        EXPECT_EQ(after.tones - before.tones, 1);
    }
}

// Runs `body` on a thread with a small stack, so that a flow that grew the
// stack with every screen would overflow it.
void onSmallStack(void (*body)(void*), void* arg) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 512 * 1024), 0);
    struct Call {
        void (*body)(void*);
        void* arg;
    } call{body, arg};
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* c) -> void* {
                      auto* k = static_cast<Call*>(c);
                      k->body(k->arg);
                      return nullptr;
                  },
                  &call),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(ReviewFlow, ReviewingOverAndOverIsALoopNotARecursion) {
    // A thousand reviews from the main menu and back, then Esc: the stack
    // stays as deep as one review needs.
    struct Job {
        fs::path machine;
        std::string keys;
        RunOutcome outcome = RunOutcome::KeysExhausted;
        std::size_t tones = 0;
    };
    TempDir dir;
    Job job{dir / "m", kToMainMenu, RunOutcome::KeysExhausted, 0};
    for (int i = 0; i < 1000; ++i) job.keys += i % 2 ? review("<PgDn>", 7) : review("<Space>", 3);
    job.keys += " <Esc>";
    setMarker(job.machine, 3);
    onSmallStack(
        [](void* j) {
            auto* jb = static_cast<Job*>(j);
            std::vector<Burst> bursts;
            std::string error;
            if (!parseKeyScript(jb->keys, bursts, error)) return;
            RecordingHost host(std::move(bursts), nullptr);
            Options o;
            o.mode = Options::Mode::Vomem;
            o.machine = jb->machine.string();
            Machine machine(host, MachineFolder(o.machine));
            if (!setUpMachine(machine, o, error)) return;
            jb->outcome = runProgram(machine, o);
            jb->tones = static_cast<std::size_t>(host.tones);
        },
        &job);
    EXPECT_EQ(job.outcome, RunOutcome::End);
    EXPECT_EQ(job.tones, 1000u);  // one for the last option of each review
    EXPECT_EQ(readBytes(dir / "m" / "C" / "START.BAT"),
              "ECHO OFF\r\nBREAK OFF\r\nVOMEM\r\n:\r\n:\r\n:\r\nCLS\r\nA:\r\n\x1a");
}

}  // namespace
}  // namespace mivo::test
