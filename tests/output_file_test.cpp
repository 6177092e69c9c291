// Output paths of the command line (--dump, --trace, --png): what stands at
// the path decides how it is written, and nothing but a regular file is ever
// renamed over. Devices here are made with mknod inside a temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <thread>

#include "child_process.h"
#include "front/common/command_line.h"
#include "front/session/headless_session.h"
#include "harness.h"

namespace mivo::test {
namespace {

// One headless run of `mivo vomem` on `machine` with `option PATH` as its only output.
RunResult runWithOutput(const fs::path& machine, const std::string& option, const std::string& path) {
    std::vector<std::string> args = {"vomem", "--machine", machine.string(), "--keys", "", option, path};
    Options o;
    RunResult r;
    if (!parseCommandLine(args, o, r.error)) return r;
    r.status = runHeadlessSession(o, r.error);
    return r;
}

// The exit status and the bytes an option writes for the same run into a new file.
struct Reference {
    int status;
    std::string bytes;
};
Reference reference(const std::string& option) {
    TempDir dir;
    RunResult r = runWithOutput(dir / "m", option, (dir / "out").string());
    return {r.status, readBytes(dir / "out")};
}

mode_t typeAt(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

std::set<std::string> entriesOf(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Reads a FIFO to its end on a thread of its own. The reader holds a write end
// too until finish(), so it ends even when no writer ever comes.
class FifoReader {
  public:
    explicit FifoReader(const fs::path& fifo)
        : readFd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)), holdFd_(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) {
        ::fcntl(readFd_, F_SETFL, 0);
        thread_ = std::thread([this] {
            char buf[4096];
            for (ssize_t n; (n = ::read(readFd_, buf, sizeof buf)) > 0;)
                bytes_.append(buf, static_cast<std::size_t>(n));
        });
    }
    std::string finish() {
        ::close(holdFd_);
        thread_.join();
        ::close(readFd_);
        return bytes_;
    }

  private:
    int readFd_, holdFd_;
    std::string bytes_;
    std::thread thread_;
};

enum class At { Nothing, RegularFile, LinkToFile, DanglingLink, Fifo, CharDevice, Socket, Folder };

// Puts `at` at dir/out; a link points to dir/target.
void make(At at, const TempDir& dir) {
    const fs::path out = dir / "out";
    switch (at) {
        case At::Nothing: break;
        case At::RegularFile: writeBytes(out, "old"); break;
        case At::LinkToFile:
            writeBytes(dir / "target", "old");
            fs::create_symlink("target", out);
            break;
        case At::DanglingLink: fs::create_symlink("target", out); break;
        case At::Fifo: ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0); break;
        case At::CharDevice:  // the null device's numbers, in our own folder
            ASSERT_EQ(::mknod(out.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << std::strerror(errno);
            break;
        case At::Socket: {
            int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, out.c_str(), sizeof addr.sun_path - 1);
            ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            ::close(s);
            break;
        }
        case At::Folder: fs::create_directory(out); break;
    }
}

struct OutputCase {
    const char* name;
    At at;
    mode_t typeAfter;       // what stands at the path afterwards
    const char* writtenTo;  // where the bytes land ("" none to look at)
    const char* refusal;    // the message of a refused path, or nullptr
    std::set<std::string> entriesAfter;
};

TEST(OutputPaths, WhatStandsAtThePathDecidesHowItIsWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "mknod of a character device needs root";
    // clang-format off
    const std::vector<OutputCase> cases = {
        {"new path", At::Nothing, S_IFREG, "out", nullptr, {"out"}},
        {"regular file", At::RegularFile, S_IFREG, "out", nullptr, {"out"}},
        {"link to a file", At::LinkToFile, S_IFLNK, "target", nullptr, {"out", "target"}},
        {"dangling link", At::DanglingLink, S_IFLNK, "target", nullptr, {"out", "target"}},
        {"fifo", At::Fifo, S_IFIFO, "", nullptr, {"out"}},
        {"character device", At::CharDevice, S_IFCHR, "", nullptr, {"out"}},
        {"socket", At::Socket, S_IFSOCK, "", "it is a socket", {"out"}},
        {"folder", At::Folder, S_IFDIR, "", "it is a folder", {"out"}},
    };
    // clang-format on
    for (const std::string option : {"--dump", "--trace", "--png"}) {
        const Reference ref = reference(option);
        const std::string& want = ref.bytes;
        ASSERT_FALSE(want.empty()) << option;
        for (const OutputCase& c : cases) {
            SCOPED_TRACE(option + " onto " + c.name);
            TempDir dir, machine;
            make(c.at, dir);
            std::optional<FifoReader> reader;
            if (c.at == At::Fifo) reader.emplace(dir / "out");
            RunResult r = runWithOutput(machine / "m", option, (dir / "out").string());
            std::string fromFifo = reader ? reader->finish() : std::string();
            if (c.refusal) {
                EXPECT_EQ(r.status, 2);
                EXPECT_NE(r.error.find(c.refusal), std::string::npos) << r.error;
                EXPECT_NE(r.error.find((dir / "out").string()), std::string::npos) << r.error;
            } else {
                EXPECT_EQ(r.status, ref.status) << r.error;
            }
            EXPECT_EQ(typeAt(dir / "out"), c.typeAfter);
            if (*c.writtenTo) {
                EXPECT_EQ(readBytes(dir / c.writtenTo), want);
            }
            if (c.at == At::Fifo) {
                EXPECT_EQ(fromFifo, want);
            }
            EXPECT_EQ(entriesOf(dir.path()), c.entriesAfter) << "a temporary file was left, or one too many";
        }
    }
}

// A trace's temporary file has a name of its own: a file beside the trace that
// looks like an old fixed temporary name is kept.
TEST(OutputPaths, NeighboursOfTheOutputAreLeftAlone) {
    TempDir dir;
    for (const char* neighbour : {"out.tmp", ".out.tmp", ".out.AAAAAA"}) writeBytes(dir / neighbour, "mine");
    for (const std::string option : {"--dump", "--trace", "--png"}) {
        TempDir machine;
        RunResult r = runWithOutput(machine / "m", option, (dir / "out").string());
        EXPECT_EQ(r.status, reference(option).status) << option << ": " << r.error;
        for (const char* neighbour : {"out.tmp", ".out.tmp", ".out.AAAAAA"})
            EXPECT_EQ(readBytes(dir / neighbour), "mine") << option << " " << neighbour;
    }
}

// "-" is the standard output the process inherits (a pipe here), for the dump
// and for the trace.
TEST(OutputPaths, DashWritesToStandardOutput) {
    for (const std::string option : {"--dump", "--trace"}) {
        TempDir machine;
        ChildOptions options;
        options.captureOut = true;
        ChildResult child =
            runMivoProcess({"vomem", "--machine", (machine / "m").string(), "--keys", "", option, "-"}, options);
        const Reference ref = reference(option);
        EXPECT_EQ(child.status, ref.status) << option;
        EXPECT_EQ(child.out, ref.bytes) << option;
        EXPECT_FALSE(fs::exists(fs::current_path() / "-")) << option;
    }
}

}  // namespace
}  // namespace mivo::test
