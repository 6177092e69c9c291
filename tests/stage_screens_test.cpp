// The screens of stages 1, 2, 3 and 5 played headless: each row starts a run
// at a stage marker with a key script and checks the screen it stops at, the
// marker, C:START.BAT and the order of events in the trace.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app_install/install_flow.h"
#include "front/headless/headless_host.h"
#include "front/headless/key_script.h"
#include "handoff/resume_batch.h"
#include "handoff/text_file_writer.h"
#include "harness.h"
#include "installer_model/run.h"
#include "screens/screens.h"

namespace mivo::test {
namespace {

// What a run leaves in C:START.BAT: the file written by a hand-off for a
// stage value, or the earlier file untouched.
constexpr int kUntouched = -1;
const std::string kEarlierBatch = "ECHO OFF\r\nBREAK OFF\r\nVOMEM\r\nREM earlier\r\n\x1a";

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// True when `lines` occur in `trace` in this order, each as a whole line.
::testing::AssertionResult inOrder(const std::string& trace, const std::vector<std::string>& lines) {
    const std::string t = "\n" + trace;
    std::size_t at = 0;
    for (const auto& l : lines) {
        std::size_t found = t.find("\n" + l + "\n", at);
        if (found == std::string::npos) return ::testing::AssertionFailure() << "missing, in order: " << l;
        at = found + l.size() + 1;
    }
    return ::testing::AssertionSuccess();
}

struct Row {
    const char* name;
    int marker;
    const char* keys;
    int status;  // exit status; 3 when the run waits for a key as the keys run out
    int markerAfter;
    int batchStage;        // stage value of the C:START.BAT written, or kUntouched
    std::size_t keysRead;  // keys handed to the program (@key lines)
    std::size_t beeps;
    const char* golden;              // dump at the end, or nullptr
    std::vector<std::string> trace;  // lines that must appear in this order
};

const std::vector<Row>& rows() {
    // clang-format off
    static const std::vector<Row> table = {
        // Stage 1: the introduction, then the help line on one of its paths.
        {"introduction", 1, "", 3, 1, kUntouched, 0, 0, "stages/introduction.dump", {"@wait readKey"}},
        {"help line, normal path", 1, "<Space>", 0, 2, 1, 1, 0, "stages/help_line_stage1.dump",
         {"@key <Space>", "@marker 2", "@write C:START.BAT 577", "@end end"}},
        {"lower-case q takes the normal path", 1, "q", 0, 2, 1, 1, 0, nullptr, {"@key q", "@marker 2"}},
        {"help line, skip path", 1, "<PgDn>", 3, 1, kUntouched, 1, 0, "stages/help_line_skip.dump",
         {"@key <PgDn>", "@wait readKey", "@end keys-exhausted"}},
        {"upper-case Q takes the skip path", 1, "Q", 3, 1, kUntouched, 1, 0, nullptr,
         {"@key Q", "@wait readKey", "@end keys-exhausted"}},
        {"skip path reaches the main menu", 1, "<PgDn> <Space>", 3, 1, kUntouched, 2, 0, "stages/main_menu.dump",
         {"@key <PgDn>", "@key <Space>", "@wait readKey", "@end keys-exhausted"}},
        {"Esc in the main menu hands off with stage 5", 1, "<PgDn> <Space> <Esc>", 0, 1, 5, 3, 0,
         "stages/esc_handoff.dump", {"@key <Esc>", "@write C:START.BAT 47", "@end end"}},
        {"the space bar beeps in the main menu", 1, "<PgDn> <Space> <Space>", 3, 1, kUntouched, 3, 1, nullptr,
         {"@key <Space>", "@key <Space>", "@beep", "@wait readKey"}},
        {"main menu leaves Caps Lock alone", 1, "<PgDn> <Space> q", 3, 1, kUntouched, 3, 1, nullptr,
         {"@key q", "@beep"}},

        // Stage 2: the DOS explanation, the label and the copy advice.
        {"DOS explanation 1", 2, "", 3, 2, kUntouched, 0, 0, "stages/dos_explanation1.dump", {"@wait waitAnyKey"}},
        {"DOS explanation 2", 2, "a", 3, 2, kUntouched, 1, 0, "stages/dos_explanation2.dump", {"@key a"}},
        {"label screen", 2, "a b", 3, 2, kUntouched, 2, 0, "stages/label.dump", {"@key b"}},
        {"copy advice: marker 3 before any key", 2, "a b c", 3, 3, kUntouched, 3, 0, "stages/copy_advice.dump",
         {"@key c", "@marker 3", "@wait waitAnyKey", "@end keys-exhausted"}},
        {"stage 2 ends on a cleared screen", 2, "a b c d", 0, 3, kUntouched, 4, 0, "stages/stage2_end.dump",
         {"@marker 3", "@key d", "@end end"}},
        {"any key continues, Ctrl-Break too", 2, "<Ctrl-Break> <F1> <Esc> <Ctrl-Break>", 0, 3, kUntouched, 4, 0,
         nullptr, {"@key <Ctrl-Break>", "@key <F1>", "@key <Esc>", "@marker 3", "@key <Ctrl-Break>", "@end end"}},

        // Stage 3: the backup-complete variant and its key loop.
        {"backup complete", 3, "", 3, 3, kUntouched, 0, 0, "stages/backup_complete.dump", {"@wait readKey"}},
        {"keys typed ahead beep one each", 3, "xyz", 3, 3, kUntouched, 3, 3, nullptr,
         {"@key X", "@beep", "@key Y", "@beep", "@key Z", "@beep", "@wait readKey"}},
        {"extended keys and controls beep", 3, "<F1> <PgDn> <Ctrl-Break> <Enter> <Del>", 3, 3, kUntouched, 5, 5,
         nullptr, {"@key <F1>", "@key <PgDn>", "@key <Ctrl-Break>", "@key <Enter>", "@key <Del>"}},
        {"Esc at stage 3 hands off with stage 5", 3, "w <Esc>", 0, 3, 5, 2, 1, "stages/esc_handoff.dump",
         {"@key W", "@beep", "@key <Esc>", "@write C:START.BAT 47", "@end end"}},

        // Stage 5: the help line held by the restart prompt.
        {"help line at stage 5", 5, "", 3, 5, kUntouched, 0, 0, "stages/help_line_stage5.dump",
         {"@wait restart", "@end keys-exhausted"}},
        {"the restart prompt ignores keys", 5, "a<Esc> <Space>", 3, 5, kUntouched, 0, 0, nullptr,
         {"@wait restart", "@wait restart", "@wait restart", "@end keys-exhausted"}},
        {"Ctrl-Alt-Del restarts", 5, "x <Ctrl-Alt-Del>", 0, 5, kUntouched, 0, 0, nullptr,
         {"@wait restart", "@wait restart", "@end restart"}},
    };
    // clang-format on
    return table;
}

TEST(StageScreens, PlaysEachRowAndComparesScreenMarkerBatchAndTrace) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        fs::path m = dir / "m";
        setMarker(m, row.marker);
        writeBytes(m / "C" / "START.BAT", kEarlierBatch);
        RunResult r = runHeadless(m, row.keys);
        ASSERT_EQ(r.status, row.status) << r.error;
        EXPECT_EQ(readMarker(m), row.markerAfter);
        std::string batch = readBytes(m / "C" / "START.BAT");
        if (row.batchStage == kUntouched) {
            EXPECT_EQ(batch, kEarlierBatch);
        } else {
            EXPECT_EQ(batch, dosText(resumeBatchLines(row.batchStage, "", "")));
        }
        EXPECT_EQ(count(r.trace, "@beep\n"), row.beeps);
        EXPECT_EQ(count(r.trace, "@key "), row.keysRead);
        EXPECT_TRUE(inOrder(r.trace, row.trace));
        if (row.golden) expectGolden(row.golden, r.dump);
    }
}

// A run of single screen steps on a machine of its own, keys from a script,
// so a test can see where a step leads and put keys in the buffer first.
class DirectRun {
  public:
    DirectRun(const std::string& keys, int stage, int entryKey) {
        std::vector<Burst> bursts;
        std::string error;
        EXPECT_TRUE(parseKeyScript(keys, bursts, error)) << error;
        host_ = std::make_unique<HeadlessHost>(std::move(bursts), &trace_);
        machine_ = std::make_unique<Machine>(*host_, MachineFolder(dir_.path()));
        run_ = std::make_unique<Run>(*machine_);
        run_->console.startOfRun();
        run_->state.quote = "\"";
        run_->applicationInstall = Step{installAdvice};  // as start-up sets it
        run_->state.palette = Palette::standard();
        run_->state.stage = stage;
        run_->state.entryKey = entryKey;
    }
    Run& run() { return *run_; }
    // Types `key` ahead, then plays one step.
    Step stepWithKeyAhead(Step step, const std::string& key) {
        machine_->keyboard.typeKeyString(key);
        return step.fn(*run_);
    }
    std::string trace() const { return trace_.str(); }

  private:
    TempDir dir_;
    std::ostringstream trace_;
    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<Run> run_;
};

// The completion screen's key loop on its own: which step each key leads to,
// in each variant (the screens behind R, A and T are other groups').
Step completionStepFor(int entryKey, const std::string& keys) {
    DirectRun d(keys, 3, entryKey);
    return completionScreen(d.run());
}

TEST(StageScreens, CompletionKeysLeadToTheirScreensInBothVariants) {
    struct Case {
        int entryKey;
        const char* keys;
        Step next;
    };
    const Step options{optionDescriptions}, install{installAdvice}, reference{technicalReferenceChooser};
    for (const Case& c : {
             // Caps Lock is forced in the backup-complete variant: r gives "R", Shift+r gives "r".
             Case{0, "r", options},
             Case{0, "R", options},
             Case{0, "<Space>", options},
             Case{0, "a", install},
             Case{0, "A", install},
             Case{0, "t", reference},
             Case{0, "T", reference},
             Case{0, "<F1> q <Enter> r", options},
             Case{81, "r", options},
             Case{81, "R", options},
             Case{81, "a", install},
             Case{81, "A", install},
             Case{81, "t", reference},
             Case{81, "T", reference},
             Case{81, "<Space> <PgDn> Q x a", install},
         }) {
        SCOPED_TRACE(std::to_string(c.entryKey) + " " + c.keys);
        EXPECT_TRUE(completionStepFor(c.entryKey, c.keys) == c.next);
    }
}

// Every screen that waits discards the keys typed before its wait: a key typed
// ahead never decides the path, and is never read.
TEST(StageScreens, KeysTypedBeforeAWaitAreDiscarded) {
    {
        DirectRun d("<Space>", 1, 0);
        EXPECT_TRUE(d.stepWithKeyAhead(Step{introductionScreen}, "Q") == Step{helpLineScreen});
        EXPECT_EQ(d.run().state.entryKey, 32);  // the space bar, not the Q typed ahead
    }
    {
        DirectRun d("<Space> <Space> <Space> <Space>", 2, 0);
        Step step{dosExplanationScreen1};
        for (int screen = 0; screen < 4; ++screen) step = d.stepWithKeyAhead(step, "Q");
        EXPECT_TRUE(step == Step::end());
        EXPECT_EQ(count(d.trace(), "@key <Space>\n"), 4u);
        EXPECT_EQ(count(d.trace(), "@key Q"), 0u);
    }
    {
        DirectRun d("<Space>", 1, 81);
        EXPECT_TRUE(d.stepWithKeyAhead(Step{helpLineScreen}, "x") == Step{completionScreen});
        EXPECT_EQ(count(d.trace(), "@key "), 1u);
    }
    for (int entryKey : {0, 81}) {
        DirectRun d("r", 3, entryKey);
        EXPECT_TRUE(d.stepWithKeyAhead(Step{completionScreen}, "x") == Step{optionDescriptions});
        EXPECT_EQ(count(d.trace(), "@beep"), 0u);
    }
}

}  // namespace
}  // namespace mivo::test
