// The terminal front-end in a real terminal: mivo runs in a tmux pane (a
// private server per test), keys are typed with send-keys and the screen is
// read with capture-pane. Skipped, with tmux's own message, where tmux is
// missing or cannot start a server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <thread>

#include "devices/cp437.h"
#include "front/headless/screen_dump.h"
#include "front/terminal/terminal_layout.h"
#include "harness.h"

// Whether this build runs under the address sanitizer (GCC says so with
// __SANITIZE_ADDRESS__, clang through __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define MIVO_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIVO_TEST_ADDRESS_SANITIZER 1
#endif
#endif

namespace mivo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command; returns its exit status and standard output.
std::pair<int, std::string> runCommand(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen((cmd + " 2>/dev/null").c_str(), "r");
    if (!p) return {-1, out};
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Whether tmux can start a server here: it is started (and stopped) once. When
// it cannot, `why` holds what tmux said, so a skip gives the real reason.
bool tmuxServerStarts(std::string& why) {
    static const std::pair<bool, std::string> probe = [] {
        if (runCommand("tmux -V").first != 0) return std::pair<bool, std::string>{false, "tmux is not installed"};
        std::string tmux = "tmux -L mivo-probe-" + std::to_string(::getpid()) + " -f /dev/null";
        auto [status, said] = runCommand("(" + tmux + " new-session -d -x 20 -y 5 'sleep 30' 2>&1)");
        runCommand(tmux + " kill-server");
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
        if (status == 0) return std::pair<bool, std::string>{true, ""};
        if (said.empty()) said = "exit status " + std::to_string(status);
        return std::pair<bool, std::string>{false, said};
    }();
    why = probe.second;
    return probe.first;
}

// A process has ended once it is gone or only its exit status is left: when
// its parent died first, it may wait as a zombie for a reaper that is slow or
// absent, and a signal test (kill 0) would still find it.
bool processEnded(int pid) {
    std::string stat = test::readBytes(fs::path("/proc") / std::to_string(pid) / "stat");
    auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return ::kill(pid, 0) != 0;
    char state = stat[close + 2];
    return state == 'Z' || state == 'X';
}

// What a process is doing, for a failure message: its state line and where
// the kernel has it waiting.
std::string processState(int pid) {
    fs::path proc = fs::path("/proc") / std::to_string(pid);
    return "stat: " + test::readBytes(proc / "stat") + " wchan: " + test::readBytes(proc / "wchan") +
           " syscall: " + test::readBytes(proc / "syscall");
}

bool waitUntil(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

std::u32string codePoints(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        Utf8Char u = decodeUtf8(s, i);
        out += u.cp;
        i += u.length;
    }
    return out;
}

std::string encodeUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) appendUtf8(out, c);
    return out;
}

// One tmux server of our own with one pane running `command` in `dir`.
class Tmux {
  public:
    Tmux(const fs::path& dir, int cols, int rows, const std::string& command) : cols_(cols), rows_(rows) {
        static std::atomic<int> counter{0};
        socket_ = "mivo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fs::path config = dir / "tmux.conf";
        test::writeBytes(config,
                         "set -g default-terminal tmux-256color\n"
                         // The last picture stays in the pane after mivo ends.
                         "set -g alternate-screen off\n"
                         "set -g escape-time 0\n"
                         "set -g status off\n");
        tmux_ = "tmux -u -L " + socket_ + " -f " + shellQuote(config.string());
        started_ = runCommand(tmux_ + " new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
                              " -c " + shellQuote(dir.string()) + " " + shellQuote(command))
                       .first == 0;
    }
    ~Tmux() { runCommand(tmux_ + " kill-server"); }
    bool started() const { return started_; }

    // The pane's rows as characters, each padded to the pane's width.
    std::vector<std::u32string> capture() const {
        std::string text = runCommand(tmux_ + " capture-pane -p -N").second;
        std::vector<std::u32string> rows;
        std::size_t start = 0;
        while (start <= text.size() && static_cast<int>(rows.size()) < rows_) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::u32string row = codePoints(text.substr(start, end - start));
            row.resize(static_cast<std::size_t>(cols_), U' ');
            rows.push_back(row);
            start = end + 1;
        }
        while (static_cast<int>(rows.size()) < rows_) rows.emplace_back(static_cast<std::size_t>(cols_), U' ');
        return rows;
    }
    std::string captureText() const {
        std::string out;
        for (const auto& r : capture()) out += encodeUtf8(r) + "\n";
        return out;
    }
    bool shows(const std::string& text) const { return captureText().find(text) != std::string::npos; }
    // The pane with its colours, as escape sequences.
    std::string captureColours() const { return runCommand(tmux_ + " capture-pane -p -e").second; }

    void sendKeys(const std::string& keys) const { runCommand(tmux_ + " send-keys " + keys); }
    void resize(int cols, int rows) {
        cols_ = cols;
        rows_ = rows;
        runCommand(tmux_ + " resize-window -x " + std::to_string(cols) + " -y " + std::to_string(rows));
    }
    const std::string& command() const { return tmux_; }
    int cols() const { return cols_; }
    int rows() const { return rows_; }

  private:
    std::string socket_;
    std::string tmux_;
    int cols_, rows_;
    bool started_ = false;
};

// The Mivo screen's glyphs as a dump shows them, one string per row.
std::vector<std::u32string> dumpGlyphs(const std::string& dump) {
    Screen s;
    std::vector<std::u32string> rows;
    if (!parseScreenDump(dump, s)) return rows;
    for (int r = 1; r <= Screen::kRows; ++r) {
        std::u32string row;
        for (int c = 1; c <= s.columns(); ++c) row += cp437ToUnicode(s.at(r, c).ch);
        rows.push_back(row);
    }
    return rows;
}

// The glyphs in the pane where the Mivo screen is drawn.
std::vector<std::u32string> paneGlyphs(const Tmux& t, int mivoColumns) {
    TerminalLayout l = layoutFor(t.rows(), t.cols(), mivoColumns);
    auto pane = t.capture();
    std::vector<std::u32string> rows;
    for (int r = 0; r < Screen::kRows; ++r)
        rows.push_back(pane[static_cast<std::size_t>(l.screenTop() + r)].substr(
            static_cast<std::size_t>(l.screenLeft()), static_cast<std::size_t>(mivoColumns)));
    return rows;
}

std::string joinRows(const std::vector<std::u32string>& rows) {
    std::string out;
    for (const auto& r : rows) out += "|" + encodeUtf8(r) + "|\n";
    return out;
}

// Waits until the pane shows the dump's glyphs; on failure reports both.
::testing::AssertionResult paneShows(const Tmux& t, const std::string& dump, double seconds = 10) {
    auto want = dumpGlyphs(dump);
    if (want.empty()) return ::testing::AssertionFailure() << "malformed dump:\n" << dump;
    int columns = static_cast<int>(want[0].size());
    if (waitUntil([&] { return paneGlyphs(t, columns) == want; }, seconds)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the terminal shows\n"
                                         << joinRows(paneGlyphs(t, columns)) << "where the headless run shows\n"
                                         << joinRows(want) << "whole pane:\n"
                                         << t.captureText();
}

struct TerminalRun : ::testing::Test {
    TempDir dir;
    fs::path machine = dir / "machine";

    void SetUp() override {
        std::string why;
        if (!tmuxServerStarts(why))
            GTEST_SKIP() << "tmux cannot start a server (" << why << "): the real-terminal tests are skipped";
    }

    // A pane command: records `stty -a` before and after mivo, mivo's pid
    // and its exit status, then keeps the pane (and its last picture) open.
    std::string paneCommand(const std::string& mivoArgs, const std::string& env = "",
                            const std::string& before = "") const {
        std::string mivo = "exec env " + env + " " + shellQuote(MIVO_BINARY) + " " + mivoArgs;
        return "stty -a > stty.before; sh -c " + shellQuote(before + "echo $$ > pid; " + mivo) +
               "; code=$?; stty -a > stty.after; echo $code > status; sleep 600";
    }
    std::string vomem() const { return "vomem --machine " + shellQuote(machine.string()); }

    // A run of the installer that ends by itself keeps its last screen, with
    // this note, until a key is pressed.
    static constexpr const char* kEndNote = "The run has ended: press a key to leave";
    bool held(const Tmux& t, double seconds = 20) const {
        return waitUntil([&] { return t.shows(kEndNote); }, seconds) && test::readBytes(dir / "status").empty();
    }
    bool ended(double seconds = 20) const {
        return waitUntil([&] { return !test::readBytes(dir / "status").empty(); }, seconds);
    }
    int exitStatus() const { return std::atoi(test::readBytes(dir / "status").c_str()); }
    int pid() const { return std::atoi(test::readBytes(dir / "pid").c_str()); }
    // The modes as `stty -a` shows them, less the size (a test may resize).
    static std::string modes(std::string stty) {
        auto a = stty.find("rows ");
        auto b = stty.find("line =");
        if (a != std::string::npos && b != std::string::npos && a < b) stty.erase(a, b - a);
        return stty;
    }
    void expectTerminalAsFound() const {
        std::string before = test::readBytes(dir / "stty.before");
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(modes(test::readBytes(dir / "stty.after")), modes(before));
    }

    // The headless screen of a run with `keys` on a copy of a machine at `marker`.
    std::string headlessDump(int marker, const std::string& keys, int* status = nullptr,
                             const std::string& mode = "vomem") {
        fs::path m = dir / ("headless-" + std::to_string(headlessRuns_++));
        if (marker) test::setMarker(m, marker);
        test::RunResult r = test::runHeadless(m, keys, {mode});
        if (status) *status = r.status;
        return r.dump;
    }
    // True when a run at `marker` waits for a key (its screens are built).
    bool waitsForKey(int marker) {
        int status = 0;
        headlessDump(marker, "", &status);
        return status == 3;
    }

  private:
    int headlessRuns_ = 0;
};

TEST_F(TerminalRun, FirstRunShowsTheTitleAsTheHeadlessRunAndLeavesTheTerminalAsFound) {
    std::string want = headlessDump(0, "");
    Tmux t(dir.path(), 80, 30, paneCommand(vomem()));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(held(t)) << t.captureText();
    EXPECT_TRUE(paneShows(t, want, 2));
    t.sendKeys("Space");
    ASSERT_TRUE(ended()) << t.captureText();
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(test::readMarker(machine), 1);
    expectTerminalAsFound();
}

TEST_F(TerminalRun, ColoursAreTheTerminalsOrTheDisplaysExactPalette) {
    // The title screen's blue (display colour 1): ANSI blue (44) in a 16-colour
    // terminal, 0000AA where the terminal takes 24-bit colour. Bright white
    // text (15) is 97 or FFFFFF.
    // clang-format off
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"", "\x1b[44m", "\x1b[97m"},
        {"COLORTERM=truecolor", "\x1b[48;2;0;0;170m", "\x1b[38;2;255;255;255m"},
        {"COLORTERM=24bit", "\x1b[48;2;0;0;170m", "\x1b[38;2;255;255;255m"},
    };
    // clang-format on
    // 24-bit colour needs the direct-colour description of the terminal
    // (Debian's ncurses-term package).
    bool direct = runCommand("infocmp tmux-direct").first == 0;
    for (const auto& [env, blue, white] : cases) {
        SCOPED_TRACE(env);
        if (*env && !direct) {
            std::cout << "tmux-direct is not installed: the 24-bit case is skipped\n";
            continue;
        }
        fs::remove(dir / "status");
        fs::remove_all(machine);
        Tmux t(dir.path(), 80, 30, paneCommand(vomem(), std::string("-u COLORTERM ") + env));
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(held(t));
        std::string colours = t.captureColours();
        t.sendKeys("Space");
        ASSERT_TRUE(ended());
        EXPECT_NE(colours.find(blue), std::string::npos) << colours;
        EXPECT_NE(colours.find(white), std::string::npos) << colours;
    }
}

TEST_F(TerminalRun, FirstScreensTypedWithSendKeysMatchTheHeadlessDumps) {
    if (!waitsForKey(1)) GTEST_SKIP() << "the stage-1 screens do not wait for keys yet";
    // Each step: the key-script token and the same key for tmux.
    struct Key {
        const char* script;
        const char* tmux;
    };
    // clang-format off
    const std::vector<std::pair<int, std::vector<Key>>> runs = {
        {1, {{"<PgDn>", "NPage"}, {"<Space>", "Space"}, {"x", "x"}, {"<Esc>", "Escape"}}},
        {2, {{"a", "a"}, {"<Enter>", "Enter"}, {"<Ctrl-Break>", "C-c"}, {"<Tab>", "Tab"}}},
    };
    // clang-format on
    for (const auto& [marker, keys] : runs) {
        SCOPED_TRACE("marker " + std::to_string(marker));
        fs::remove(dir / "status");
        fs::remove_all(machine);
        test::setMarker(machine, marker);
        Tmux t(dir.path(), 80, 30, paneCommand(vomem()));
        ASSERT_TRUE(t.started());
        std::string script;
        ASSERT_TRUE(paneShows(t, headlessDump(marker, script)));
        for (const Key& k : keys) {
            SCOPED_TRACE(k.script);
            int status = 0;
            script += std::string(script.empty() ? "" : " ") + k.script;
            std::string want = headlessDump(marker, script, &status);
            t.sendKeys(k.tmux);
            if (status != 3) {  // the run ends with this key, and its screen stays
                ASSERT_TRUE(held(t)) << t.captureText();
            }
            ASSERT_TRUE(paneShows(t, want));
            if (status != 3) {
                t.sendKeys("Space");
                ASSERT_TRUE(ended());
                EXPECT_EQ(exitStatus(), 0);
                break;
            }
        }
        expectTerminalAsFound();
    }
}

TEST_F(TerminalRun, SignalsAndCrashesLeaveTheTerminalAsFound) {
    // Where a run waits for a key, it is stopped there; else during the title.
    int marker = waitsForKey(3) ? 3 : 0;
    bool canCrash = marker == 3;
#if defined(MIVO_TEST_ADDRESS_SANITIZER)
    constexpr bool kSanitized = true;  // the sanitizer reports a crash and exits with 1
#else
    constexpr bool kSanitized = false;
#endif
    struct Case {
        const char* name;
        const char* env;   // the crash hook
        const char* kill;  // a signal sent once the screen is up
        int status;        // as the shell reports it
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"SIGTERM", "", "TERM", 128 + SIGTERM},
        {"SIGHUP", "", "HUP", 128 + SIGHUP},
        {"SIGINT", "", "INT", 128 + SIGINT},
        {"crash: segmentation fault", "MIVO_TEST_CRASH_AT_WAIT=segv", nullptr, 128 + SIGSEGV},
        {"crash: abort", "MIVO_TEST_CRASH_AT_WAIT=abort", nullptr, 128 + SIGABRT},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (!k.kill && !canCrash) continue;
        for (const char* f : {"status", "pid", "stty.before", "stty.after"}) fs::remove(dir / f);
        fs::remove_all(machine);
        if (marker) test::setMarker(machine, marker);
        Tmux t(dir.path(), 80, 30, paneCommand(vomem(), k.env));
        ASSERT_TRUE(t.started());
        if (k.kill) {
            ASSERT_TRUE(waitUntil([&] { return t.shows("F12 restart") && pid() > 0; }, 10)) << t.captureText();
            if (marker == 3) {
                ASSERT_TRUE(paneShows(t, headlessDump(3, "")));
            }
            runCommand("kill -" + std::string(k.kill) + " " + std::to_string(pid()));
        }
        ASSERT_TRUE(ended()) << t.captureText();
        if (!k.kill && kSanitized) {
            EXPECT_NE(exitStatus(), 0);
        } else {
            EXPECT_EQ(exitStatus(), k.status);
        }
        expectTerminalAsFound();
    }
    if (!canCrash) GTEST_SKIP() << "no run waits for a key yet: the crash cases were left out";
}

TEST_F(TerminalRun, HangUpEndsTheRunWhenSighupIsIgnored) {
    // Under nohup the hang-up signal stays ignored; the closed terminal must
    // then end the run rather than wake the key wait over and over.
    if (!waitsForKey(3)) GTEST_SKIP() << "no run waits for a key yet";
    test::setMarker(machine, 3);
    int pidOf = 0;
    {
        // Under the sanitizers the leak check at the end is left out of this
        // one run: it stops the process with a stop signal, and when the
        // hang-up leaves the process group orphaned at that moment the kernel
        // continues the group, cancelling the stop; the check's tracer then
        // waits for it for ever while the run spins waiting for the tracer.
#if defined(MIVO_TEST_ADDRESS_SANITIZER)
        std::string env = "ASAN_OPTIONS=detect_leaks=0";
#else
        std::string env;
#endif
        Tmux t(dir.path(), 80, 30, paneCommand(vomem(), env, "trap '' HUP; "));
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(paneShows(t, headlessDump(3, "")));
        pidOf = pid();
        ASSERT_GT(pidOf, 0);
    }  // the server goes, and the terminal with it
    // A loaded host may take a while to tear the server down; what the run
    // was doing is shown if it does not end.
    EXPECT_TRUE(waitUntil([&] { return processEnded(pidOf); }, 30))
        << "mivo still runs after the hang-up: " << processState(pidOf);
    if (!processEnded(pidOf)) ::kill(pidOf, SIGKILL);  // never a pid the host has given out again
}

TEST_F(TerminalRun, TooSmallTerminalShowsAMessageAndTheScreenComesBackWhole) {
    int marker = waitsForKey(3) ? 3 : 0;
    if (marker) test::setMarker(machine, marker);
    std::string want = headlessDump(marker, "");
    Tmux t(dir.path(), 30, 20, paneCommand(vomem()));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(waitUntil([&] { return t.shows("needs 44x28, now 30x20"); }, 10)) << t.captureText();
    // The machine waits for the terminal: nothing goes on meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(test::readBytes(dir / "status").empty());
    EXPECT_EQ(test::readMarker(machine), marker);
    t.resize(80, 30);
    if (!marker) {
        ASSERT_TRUE(held(t));
    }
    EXPECT_TRUE(paneShows(t, want)) << "after the resize";
    if (!marker) {
        t.sendKeys("Space");
        ASSERT_TRUE(ended());
    } else {
        EXPECT_TRUE(t.shows("Power off  F12 restart"));
    }
    // Back to too small and large again, at a key wait.
    if (marker) {
        t.resize(40, 24);
        ASSERT_TRUE(waitUntil([&] { return t.shows("needs 44x28, now 40x24"); }, 5)) << t.captureText();
        t.resize(100, 40);
        EXPECT_TRUE(paneShows(t, want));
        t.sendKeys("F12");
        ASSERT_TRUE(ended());
    }
    expectTerminalAsFound();
}

TEST_F(TerminalRun, MachineMenuChangesDisketteMakesBlanksAndRestarts) {
    if (!waitsForKey(3)) GTEST_SKIP() << "no run waits for a key yet";
    test::setMarker(machine, 3);
    test::writeBytes(machine / "drive-a", "options\n");
    Tmux t(dir.path(), 80, 30, paneCommand(vomem()));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(paneShows(t, headlessDump(3, "")));
    // The completion screen forces Caps Lock; options ships write-protected.
    EXPECT_TRUE(t.shows(" A: options [WP] CAPS "));

    // Entries: Diskette for drive A:..., Eject, Write-protect tab, New blank diskette, ...
    t.sendKeys("F11");
    ASSERT_TRUE(waitUntil([&] { return t.shows("Machine") && t.shows("New blank diskette"); }, 5)) << t.captureText();
    std::string blank = MachineFolder(machine).freshShelfName("blank");
    t.sendKeys("Down Down Down Enter");
    ASSERT_TRUE(waitUntil([&] { return t.shows("New blank diskette " + blank + " on the shelf"); }, 5))
        << t.captureText();
    EXPECT_EQ(fs::file_size(machine / "diskettes" / (blank + ".img")), 368640u);  // a blank image

    t.sendKeys("F11");
    ASSERT_TRUE(waitUntil([&] { return t.shows("Diskette for drive A:..."); }, 5));
    t.sendKeys("Enter");
    ASSERT_TRUE(waitUntil([&] { return t.shows("* options"); }, 5)) << t.captureText();
    t.sendKeys(test::shelfListKeys(machine, "blank1") + " Enter");
    ASSERT_TRUE(waitUntil([&] { return t.shows("Diskette blank1 in drive A:"); }, 5)) << t.captureText();
    EXPECT_EQ(test::readBytes(machine / "drive-a"), "blank1\n");

    t.sendKeys("F11 Down Down Enter");  // the write-protect tab
    ASSERT_TRUE(waitUntil([&] { return t.shows("write-protected"); }, 5)) << t.captureText();
    EXPECT_TRUE(waitUntil([&] { return t.shows("A: blank1 [WP]"); }, 6)) << t.captureText();

    // The menu closes with Esc and the screen is whole again.
    t.sendKeys("F11");
    ASSERT_TRUE(waitUntil([&] { return t.shows("Power off"); }, 5));
    t.sendKeys("Escape");
    EXPECT_TRUE(paneShows(t, headlessDump(3, "")));

    t.sendKeys("F12");
    ASSERT_TRUE(ended());
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(test::readMarker(machine), 3);  // a restart writes nothing
    expectTerminalAsFound();
}

TEST_F(TerminalRun, PoweredOnMachineRebootsFromTheMenusDisketteIntoThe80ColumnMode) {
    int status = 0;
    std::string intro = headlessDump(0, "", &status, "boot");
    if (status != 3) GTEST_SKIP() << "the powered-on machine does not wait for a key yet";
    std::string prompt = headlessDump(0, "{A=dos}<Ctrl-Alt-Del>", &status, "boot");
    std::string wide = headlessDump(0, "{A=dos}<Ctrl-Alt-Del> mode<Space>bw80<Enter>", &status, "boot");
    ASSERT_NE(wide.find("mivo-screen 80x25"), std::string::npos) << wide;

    Tmux t(dir.path(), 90, 30, paneCommand("boot --machine " + shellQuote(machine.string())));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(paneShows(t, intro, 20));
    // F11, the diskette list, "dos", then F12: the machine boots that diskette.
    t.sendKeys("F11 Enter");
    ASSERT_TRUE(waitUntil([&] { return t.shows("* options"); }, 5)) << t.captureText();
    t.sendKeys(test::shelfListKeys(machine, "dos") + " Enter");
    ASSERT_TRUE(waitUntil([&] { return t.shows("Diskette dos in drive A:"); }, 5)) << t.captureText();
    t.sendKeys("F12");
    ASSERT_TRUE(paneShows(t, prompt, 20));
    t.sendKeys("m o d e Space b w 8 0 Enter");
    ASSERT_TRUE(paneShows(t, wide, 20));
    // The terminal's cursor stands where the Mivo's does.
    TerminalLayout l = layoutFor(30, 90, 80);
    Screen s;
    ASSERT_TRUE(parseScreenDump(wide, s));
    std::string cursor = runCommand(t.command() + " display -p '#{cursor_x},#{cursor_y}'").second;
    EXPECT_EQ(cursor, std::to_string(l.screenLeft() + s.cursorCol() - 1) + "," +
                          std::to_string(l.screenTop() + s.cursorRow() - 1) + "\n");

    // 84x28 is needed now; narrower shows the message, wider the screen.
    t.resize(80, 30);
    ASSERT_TRUE(waitUntil([&] { return t.shows("Terminal too small: needs 84x28, now 80x30"); }, 5)) << t.captureText();
    t.resize(90, 30);
    EXPECT_TRUE(paneShows(t, wide));
    t.sendKeys("F11 End Enter");  // power off
    ASSERT_TRUE(ended());
    EXPECT_EQ(exitStatus(), 0);
    expectTerminalAsFound();
}

TEST_F(TerminalRun, CtrlAltDelRestartsAndPowerOffEnds) {
    if (!waitsForKey(3)) GTEST_SKIP() << "no run waits for a key yet";
    for (const char* how : {"C-M-DC", "menu"}) {
        SCOPED_TRACE(how);
        fs::remove(dir / "status");
        test::setMarker(machine, 3);
        Tmux t(dir.path(), 80, 30, paneCommand(vomem()));
        ASSERT_TRUE(t.started());
        ASSERT_TRUE(paneShows(t, headlessDump(3, "")));
        if (std::string(how) == "menu") {
            t.sendKeys("F11");
            ASSERT_TRUE(waitUntil([&] { return t.shows("Power off"); }, 5));
            t.sendKeys("End Enter");
        } else {
            t.sendKeys(how);
        }
        ASSERT_TRUE(ended()) << t.captureText();
        EXPECT_EQ(exitStatus(), 0);
        expectTerminalAsFound();
    }
}

}  // namespace
}  // namespace mivo
