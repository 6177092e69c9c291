// mivo --text through pipes, as a screen reader's user meets it: the test
// reads nothing but standard output and types lines on standard input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "front/common/settings.h"
#include "front/text/text_session.h"
#include "harness.h"

using namespace mivo::test;

namespace {

const std::string kWaiting = "-- waiting for a key";

// mivo --text with its standard input and output on pipes.
class TextRun {
  public:
    explicit TextRun(std::vector<std::string> args) {
        args.insert(args.begin(), MIVO_BINARY);
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
            ::alarm(600);  // a guard against a hang, not a measure of time
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~TextRun() {
        closeInput();
        if (fromChild_ >= 0) ::close(fromChild_);
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // What the program says up to its next line "-- waiting for a key"
    // (without it; what that line says after it is in waitLine()); false
    // when the output ends first (the rest is in `said`).
    bool untilWaiting(std::string& said) {
        for (;;) {
            std::size_t at = buffer_.rfind(kWaiting, 0) == 0 ? 0 : buffer_.find("\n" + kWaiting);
            if (at != std::string::npos && at > 0) ++at;  // past the line break
            const std::size_t end = at == std::string::npos ? at : buffer_.find('\n', at);
            if (end != std::string::npos) {
                said = buffer_.substr(0, at);
                waitLine_ = buffer_.substr(at + kWaiting.size(), end - at - kWaiting.size());
                buffer_.erase(0, end + 1);
                return true;
            }
            char chunk[4096];
            ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) {
                said = buffer_;
                buffer_.clear();
                return false;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
            all_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    void type(const std::string& line) {
        std::string l = line + "\n";
        ASSERT_EQ(::write(toChild_, l.data(), l.size()), static_cast<ssize_t>(l.size()));
    }
    void closeInput() {
        if (toChild_ >= 0) ::close(toChild_);
        toChild_ = -1;
    }
    int exitStatus() {
        std::string rest;
        while (untilWaiting(rest)) {
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& everything() const { return all_; }
    const std::string& waitLine() const { return waitLine_; }

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
    std::string all_;
    std::string waitLine_;
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What a player who hears the screen answers at each wait of the backup
// course, from what was said there alone.
std::string answer(const std::string& said) {
    if (has(said, "Copy another (Y/N)?")) return "n";
    if (has(said, "Insert TARGET diskette")) return "{A=blank1} ";
    if (has(said, "Insert SOURCE diskette")) return " ";
    if (has(said, "insert your original DOS")) return "{A=dos} ";
    if (has(said, "diskette is now") && has(said, "complete.")) return "<Esc>";
    if (said == "C>\n") return "<PowerOff>";
    if (has(said, "Press space bar to continue")) return " ";
    return "<Read>";
}

TEST(TextMode, PlaysTheBackupCourseFromItsTextAlone) {
    TempDir dir;
    TextRun run({"--machine", (dir / "text").string(), "--text", "--trace", (dir / "trace.txt").string()});
    std::string said;
    std::vector<std::string> typed, hints;
    int readsInARow = 0;
    while (run.untilWaiting(said)) {
        if (!run.waitLine().empty()) hints.push_back(run.waitLine());
        std::string line = answer(said);
        readsInARow = line == "<Read>" ? readsInARow + 1 : 0;
        ASSERT_LT(readsInARow, 2) << "nothing to answer to:\n" << said;
        ASSERT_LT(typed.size(), 40u) << run.everything();
        typed.push_back(line);
        run.type(line);
    }
    EXPECT_EQ(run.exitStatus(), 0) << run.everything();
    EXPECT_TRUE(has(said, "-- the machine is switched off")) << said;
    // The waits for a diskette say the next step on their line, with the
    // tokens that do it.
    EXPECT_EQ(hints, (std::vector<std::string>{
                         ". Next: put dos in drive A: ({A=dos}), then press a key",
                         ". Next: put the SOURCE in drive A: ({A=NAME}), then press a key",
                         ". Next: put the TARGET in drive A: ({A=NAME}), then press a key",
                         ". Next: restart (<Ctrl-Alt-Del>) with your DOS backup in drive A:, then type OPTSET",
                     }))
        << run.everything();
    // The trace names each as a headless run's does, before its wait.
    EXPECT_TRUE(has(readBytes(dir / "trace.txt"), "@hint insert A dos\n@wait "));
    // Plain text: no escape sequence, no colour.
    EXPECT_EQ(run.everything().find('\x1b'), std::string::npos);
    EXPECT_TRUE(has(run.everything(), "-- Caps Lock on\n"));

    RunResult native = runHeadless(dir / "native", "<Space> a b {A=dos}c d e {A=blank1}f n <Esc> <PowerOff>", {"boot"});
    ASSERT_EQ(native.status, 0) << native.error;
    EXPECT_EQ(readBytes(dir / "text" / "C" / "START.BAT"), readBytes(dir / "native" / "C" / "START.BAT"));
}

TEST(TextMode, DosCommandLinesAndSingleKeys) {
    TempDir dir;
    TextRun run({"--machine", (dir / "m").string(), "--text", "--trace", (dir / "trace.txt").string()});
    std::string said;
    ASSERT_TRUE(run.untilWaiting(said));
    EXPECT_TRUE(has(said, "INTRODUCTION")) << said;
    // A faulty line types nothing and says why.
    run.type("<Spcae>");
    ASSERT_TRUE(run.untilWaiting(said));
    EXPECT_TRUE(has(said, "-- at character 1: unknown key <Spcae>")) << said;
    // <Read> says the whole screen again.
    run.type("<Read>");
    ASSERT_TRUE(run.untilWaiting(said));
    EXPECT_TRUE(has(said, "INTRODUCTION")) << said;
    // Leave the installer for DOS: restart with the DOS diskette in.
    run.type("{A=dos}<Ctrl-Alt-Del>");
    ASSERT_TRUE(run.untilWaiting(said));
    EXPECT_TRUE(has(said, "A>")) << said;
    // At the prompt the line is a command; its echo is not said again as a
    // change, its output is.
    run.type("VER");
    ASSERT_TRUE(run.untilWaiting(said));
    EXPECT_TRUE(has(said, "DOS")) << said;
    EXPECT_FALSE(has(said, "A>VER")) << said;
    // PAUSE waits for a single key: the line's first key answers it, the
    // second goes to the prompt after it.
    run.type("PAUSE");
    ASSERT_TRUE(run.untilWaiting(said));
    EXPECT_TRUE(has(said, "Strike a key when ready")) << said;
    run.closeInput();
    EXPECT_EQ(run.exitStatus(), 3);
    EXPECT_TRUE(has(readBytes(dir / "trace.txt"), "@wait key\n"));
    EXPECT_TRUE(has(readBytes(dir / "trace.txt"), "@end keys-exhausted\n"));
}

TEST(TextMode, EndsAtTheEndOfInputWhileWaiting) {
    TempDir dir;
    TextRun run({"--machine", (dir / "m").string(), "--text", "--dump", (dir / "d.txt").string()});
    run.closeInput();
    EXPECT_EQ(run.exitStatus(), 3);
    EXPECT_TRUE(has(run.everything(), " INTRODUCTION\n")) << run.everything();
    EXPECT_TRUE(has(run.everything(), "-- the input has ended while the program waits for a key\n"));
    EXPECT_TRUE(has(run.everything(), kWaiting));
    EXPECT_TRUE(has(readBytes(dir / "d.txt"), "mivo-screen 40x25"));
}

}  // namespace

// At a terminal the drive keeps the speed another front-end's machine menu
// remembered for the folder; from a pipe, and without a remembered speed,
// the run goes as given.
TEST(TextMode, AtATerminalTheRememberedDriveSpeedHolds) {
    TempDir dir;
    const fs::path fast = dir / "fast", plain = dir / "plain";
    fs::create_directories(fast);
    fs::create_directories(plain);
    mivo::Settings remembered;
    remembered.driveSpeed = mivo::DriveSpeed::Fast;
    std::string error;
    ASSERT_TRUE(mivo::saveSettings(fast, remembered, error)) << error;
    struct Row {
        fs::path machine;
        bool atTerminal;
        bool fastDriveGiven;
        bool fastDrive;
    };
    // clang-format off
    for (const Row& r : {Row{fast, true, false, true},
                         Row{fast, false, false, false},
                         Row{plain, true, false, false},
                         Row{dir / "missing", true, false, false},
                         Row{plain, false, true, true}}) {
        // clang-format on
        SCOPED_TRACE(r.machine.string() + (r.atTerminal ? " at a terminal" : " from a pipe"));
        mivo::Options given;
        given.machine = r.machine.string();
        given.fastDrive = r.fastDriveGiven;
        EXPECT_EQ(mivo::textRunOptions(given, r.atTerminal).fastDrive, r.fastDrive);
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
}
