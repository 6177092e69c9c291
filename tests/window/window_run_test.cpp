// Whole runs in a window under Xvfb, checked from outside as a user sees
// them: the X server's pixels against --png of the same state, and a course
// played with real X key events against the same course headless.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

#include "harness.h"
#include "png_test_support.h"
#include "shell_run.h"

namespace mivo::test {
namespace {

using Clock = std::chrono::steady_clock;

// A private X server (Xvfb) on a display number it picks itself.
class XServer {
  public:
    ~XServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // False with the reason when no X server can start here.
    bool start(const fs::path& log, std::string& why) {
        int fds[2];
        if (::pipe(fds) != 0) {
            why = std::strerror(errno);
            return false;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
            if (::poll(&p, 1, 200) <= 0) continue;
            char buf[32];
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            why = "Xvfb did not start: " + readBytes(log);
            return false;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Reads the trace a window run writes into a pipe, as it comes.
class TraceReader {
  public:
    explicit TraceReader(fs::path fifo) : fifo_(std::move(fifo)) {
        ::mkfifo(fifo_.c_str(), 0600);
        thread_ = std::thread([this] { run(); });
    }
    ~TraceReader() {
        // A run that never opened the pipe: open it ourselves so the reader ends.
        int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        thread_.join();
    }
    // Waits until the trace holds `count` @wait lines; false after `seconds`.
    bool waitForWaits(int count, double seconds) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
            return waits() >= count || ended_;
        }) && waits() >= count;
    }
    // Waits until the writer has closed the trace.
    bool waitForEnd(double seconds) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return ended_; });
    }
    std::string text() {
        std::lock_guard lock(mutex_);
        return text_;
    }

  private:
    int waits() const {
        int n = 0;
        for (std::size_t at = text_.find("@wait "); at != std::string::npos; at = text_.find("@wait ", at + 1))
            if (at == 0 || text_[at - 1] == '\n') ++n;
        return n;
    }
    void run() {
        int fd = ::open(fifo_.c_str(), O_RDONLY);
        char buf[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;) {
            std::lock_guard lock(mutex_);
            text_.append(buf, static_cast<std::size_t>(n));
            changed_.notify_all();
        }
        if (fd >= 0) ::close(fd);
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }
    fs::path fifo_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
    bool ended_ = false;
    std::thread thread_;
};

// A picture of 0xRRGGBB pixels read from the X server's xwd dump.
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

std::uint32_t bigEndian(const std::string& b, std::size_t at) {
    return (std::uint32_t(static_cast<unsigned char>(b[at])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8) | static_cast<unsigned char>(b[at + 3]);
}

// Decodes a 24- or 32-bit ZPixmap xwd file; false when it is another kind.
bool decodeXwd(const std::string& b, Shot& shot, std::string& why) {
    if (b.size() < 100) {
        why = "too short for an xwd file";
        return false;
    }
    auto field = [&](int i) { return bigEndian(b, static_cast<std::size_t>(i) * 4); };
    const std::uint32_t headerSize = field(0), format = field(2), bpp = field(11), bytesPerLine = field(12),
                        byteOrder = field(7), ncolors = field(19);
    shot.width = static_cast<int>(field(4));
    shot.height = static_cast<int>(field(5));
    const std::uint32_t red = field(14), green = field(15), blue = field(16);
    if (format != 2 || bpp != 32 || red != 0xFF0000 || green != 0xFF00 || blue != 0xFF) {
        why = "an xwd file of another kind (format " + std::to_string(format) + ", " + std::to_string(bpp) + " bits)";
        return false;
    }
    const std::size_t data = headerSize + ncolors * 12;
    if (b.size() < data + static_cast<std::size_t>(shot.height) * bytesPerLine) {
        why = "xwd file cut short";
        return false;
    }
    shot.pixels.resize(static_cast<std::size_t>(shot.width * shot.height));
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            std::size_t at = data + static_cast<std::size_t>(y) * bytesPerLine + static_cast<std::size_t>(x) * 4;
            std::uint32_t v = byteOrder == 0 ? (bigEndian(b, at) >> 0) : bigEndian(b, at);
            if (byteOrder == 0)  // least significant byte first
                v = (std::uint32_t(static_cast<unsigned char>(b[at + 3])) << 24) |
                    (std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 16) |
                    (std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8) | static_cast<unsigned char>(b[at]);
            shot.pixels[static_cast<std::size_t>(y * shot.width + x)] = v & 0xFFFFFF;
        }
    return true;
}

// Whether the window's picture of the screen is `png` scaled by a whole
// number; the status bar lies under it. Says where the first difference is.
::testing::AssertionResult showsPicture(const Shot& shot, const DecodedPng& png) {
    const int scale = std::min(shot.width / png.width, shot.height / png.height);
    if (scale < 1) return ::testing::AssertionFailure() << "the window is smaller than the picture";
    // The frame (picture and 20-pixel status bar) is centred in the window.
    const int left = (shot.width - png.width * scale) / 2;
    const int top = (shot.height - (png.height + 20) * scale) / 2;
    for (int y = 0; y < png.height * scale; ++y)
        for (int x = 0; x < png.width * scale; ++x) {
            Rgb c = png.at(x / scale, y / scale);
            std::uint32_t want = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
            std::uint32_t got = shot.at(left + x, top + y);
            if (got != want)
                return ::testing::AssertionFailure()
                       << "at " << x << "," << y << " (scale " << scale << ") the window has " << std::hex << got
                       << ", the picture " << want;
        }
    return ::testing::AssertionSuccess() << "scale " << scale;
}

class WindowRun : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xwd", "xdotool"})
            if (runShell(std::string("command -v ") + tool, dir.path()).status != 0)
                GTEST_SKIP() << tool << " is not installed: the window tests are skipped";
        std::string why;
        if (!x.start(dir / "xvfb.log", why))
            GTEST_SKIP() << "no X server can start (" << why << "): the window tests are skipped";
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Starts mivo in a window on the X server.
    void startMivo(std::vector<std::string> args) {
        args.insert(args.begin(), MIVO_BINARY);
        pid = ::fork();
        if (pid == 0) {
            ::setenv("DISPLAY", x.display().c_str(), 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            int out = ::open((dir / "mivo.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    // Waits for mivo to exit; its status, or -1 after `seconds`.
    int waitForExit(double seconds) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    ShellResult xdo(const std::string& command) {
        return runShell("DISPLAY=" + x.display() + " xdotool " + command, dir.path());
    }
    std::string windowId() {
        for (int i = 0; i < 100; ++i) {
            ShellResult r = xdo("search --name '^Mivo$'");
            if (r.status == 0 && !r.out.empty()) return r.out.substr(0, r.out.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    // Real key events (XTEST) to the window, which has the focus.
    void keys(const std::string& id, const std::string& names) {
        ASSERT_EQ(xdo("windowfocus " + id).status, 0);
        ShellResult r = xdo("key --delay 30 " + names);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    ::testing::AssertionResult windowShows(const std::string& id, const fs::path& png) {
        const fs::path file = dir / "shot.xwd";
        ShellResult r = runShell(
            "DISPLAY=" + x.display() + " xwd -silent -id " + id + " -out " + shellQuoted(file.string()), dir.path());
        if (r.status != 0) return ::testing::AssertionFailure() << "xwd failed: " << r.err;
        Shot shot;
        std::string why;
        if (!decodeXwd(readBytes(file), shot, why)) return ::testing::AssertionFailure() << why;
        DecodedPng picture;
        if (!decodePng(readBytes(png), picture)) return ::testing::AssertionFailure() << "not a PNG: " << png;
        return showsPicture(shot, picture);
    }
    // The same state headless: the picture and dump of the screen where the
    // keys run out, and the status.
    int headless(const fs::path& machine, const std::string& script, const std::string& mode, const fs::path& png,
                 const fs::path& dump) {
        ShellResult r = runShell(shellQuoted(MIVO_BINARY) + " " + mode + " --machine " + shellQuoted(machine.string()) +
                                     " --keys " + shellQuoted(script) + " --png " + shellQuoted(png.string()) +
                                     " --dump " + shellQuoted(dump.string()),
                                 dir.path());
        return r.status;
    }

    TempDir dir;
    XServer x;
    pid_t pid = -1;
};

// The keys that put diskette `name` into drive A: through the machine menu:
// F11, the diskette list, the name, Enter.
std::string insertKeys(const fs::path& machine, const std::string& name) {
    return "F11 Return " + shelfListKeys(machine, name) + " Return";
}

TEST_F(WindowRun, TheBackupCourseInTheWindowIsTheHeadlessCourseAndItsPictures) {
    // Headless first: the pictures at the introduction and the completion
    // screen, and the whole course's START.BAT and final dump.
    const std::string course[] = {"<Space>", "a", "b", "{A=dos}c", "d", "e", "{A=blank1}f", "n", "<Esc>"};
    ASSERT_EQ(headless(dir / "h1", "", "boot", dir / "intro.png", dir / "intro.txt"), 3);
    ASSERT_EQ(
        headless(dir / "h2", "<Space> a b {A=dos}c d e {A=blank1}f n", "boot", dir / "done.png", dir / "done.txt"), 3);
    ASSERT_EQ(headless(dir / "h3", "<Space> a b {A=dos}c d e {A=blank1}f n <Esc> <PowerOff>", "boot", dir / "end.png",
                       dir / "end.txt"),
              0);

    // The same in the window, each burst of keys sent at its wait.
    const fs::path m = dir / "w";
    TraceReader trace(dir / "trace.fifo");
    startMivo({"boot", "--window", "--machine", m.string(), "--trace", (dir / "trace.fifo").string(), "--dump",
               (dir / "window-end.txt").string()});
    ASSERT_TRUE(trace.waitForWaits(1, 60)) << readBytes(dir / "mivo.log");
    const std::string id = windowId();
    ASSERT_FALSE(id.empty()) << "no window named Mivo";
    EXPECT_TRUE(windowShows(id, dir / "intro.png")) << "the introduction";

    // Key names as xdotool knows them.
    const std::vector<std::string> sent = {
        "space", "a", "b", insertKeys(m, "dos") + " c", "d", "e", insertKeys(m, "blank1") + " f", "n", "Escape"};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(course[i]);
        ASSERT_TRUE(trace.waitForWaits(static_cast<int>(i) + 1, 120)) << trace.text().substr(0, 2000);
        if (i == 8) {
            EXPECT_TRUE(windowShows(id, dir / "done.png")) << "the completion screen";
        }
        keys(id, sent[i]);
    }
    ASSERT_TRUE(trace.waitForWaits(10, 60));
    keys(id, "F11 End Return");  // Power off
    ASSERT_TRUE(trace.waitForEnd(30));
    EXPECT_EQ(waitForExit(30), 0) << readBytes(dir / "mivo.log");
    EXPECT_NE(trace.text().find("@end power-off"), std::string::npos);
    // The next step is traced before its wait, as a headless run traces it.
    EXPECT_NE(trace.text().find("@hint insert A dos\n@wait "), std::string::npos);

    EXPECT_EQ(readBytes(dir / "window-end.txt"), readBytes(dir / "end.txt"));
    const std::string startBat = readBytes(dir / "h3" / "C" / "START.BAT");
    EXPECT_FALSE(startBat.empty());
    EXPECT_EQ(readBytes(m / "C" / "START.BAT"), startBat);
}

TEST_F(WindowRun, AVomemRunThatEndsKeepsItsLastScreenUntilAKey) {
    // A new machine's first run shows the title and ends, with no key wait.
    ASSERT_EQ(headless(dir / "h", "", "vomem", dir / "title.png", dir / "title.txt"), 0);
    const fs::path m = dir / "w";
    TraceReader trace(dir / "trace.fifo");
    startMivo({"vomem", "--window", "--machine", m.string(), "--trace", (dir / "trace.fifo").string(), "--dump",
               (dir / "window-title.txt").string()});
    ASSERT_TRUE(trace.waitForEnd(60)) << readBytes(dir / "mivo.log");
    EXPECT_NE(trace.text().find("@end end"), std::string::npos);
    EXPECT_EQ(readBytes(dir / "window-title.txt"), readBytes(dir / "title.txt"));
    const std::string id = windowId();
    ASSERT_FALSE(id.empty()) << "no window named Mivo";
    EXPECT_TRUE(windowShows(id, dir / "title.png")) << "the title";
    EXPECT_EQ(waitForExit(1), -1) << "the window closed without a key";
    keys(id, "space");
    EXPECT_EQ(waitForExit(30), 0) << readBytes(dir / "mivo.log");
}

// Started from the desktop (--user-machine), a machine folder another mivo
// has is said in a message box, before any window of the Mivo opens, and on
// standard error; the run ends when the box is closed.
TEST_F(WindowRun, AStartFromTheDesktopShowsAFolderInUseInAMessageBox) {
    const fs::path data = dir / "data";
    ShellResult made = runShell("XDG_DATA_HOME=" + shellQuoted(data.string()) + " " + shellQuoted(MIVO_BINARY) +
                                    " vomem --user-machine --keys ''",
                                dir.path());
    ASSERT_EQ(made.status, 0) << made.err;
    const fs::path machine = data / "mivo" / "machine";
    int held = ::open(machine.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    startMivo({"--window", "--user-machine"});
    ::unsetenv("XDG_DATA_HOME");
    // The box is the only window on the display besides the root (its UTF-8
    // title is not one xdotool's name search reads, so any window is looked for).
    const std::string root = xdo("search --maxdepth 0 --class ''").out;
    std::vector<std::string> windows;
    for (int i = 0; i < 200 && windows.empty(); ++i) {
        std::istringstream ids(xdo("search --class ''").out);
        for (std::string w; std::getline(ids, w);)
            if (!w.empty() && w + "\n" != root) windows.push_back(w);
        if (windows.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(windows.size(), 1u) << "not one message box alone: " << readBytes(dir / "mivo.log");
    const std::string id = windows[0];
    EXPECT_NE(readBytes(dir / "mivo.log").find("is in use by"), std::string::npos) << readBytes(dir / "mivo.log");
    EXPECT_EQ(waitForExit(1), -1) << "the box closed by itself";
    keys(id, "Return");
    EXPECT_EQ(waitForExit(30), 2) << readBytes(dir / "mivo.log");
    ::close(held);
}

// With no display, the failure goes to standard error alone, at once.
TEST_F(WindowRun, AStartFromTheDesktopWithNoDisplaySaysSoOnStandardError) {
    ShellResult r = runShell(
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 XDG_DATA_HOME=" + shellQuoted((dir / "data").string()) +
            " " + shellQuoted(MIVO_BINARY) + " --window --user-machine",
        dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("mivo: cannot open a window"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace mivo::test
