// Things that are not regular files, where mivo reads whole files: the
// machine's own files, a diskette's files, the key script and the font. None
// of them is waited on or read without end. FIFOs and devices are made in a
// temporary folder (the zero device's numbers for an endless one).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "child_process.h"
#include "dos_fixture.h"

namespace mivo::test {
namespace {

void makeFifo(const fs::path& p) {
    fs::remove(p);
    ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << p;
}

void makeEndlessDevice(const fs::path& p) {
    fs::remove(p);
    ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0) << std::strerror(errno);
}

TEST(HostFiles, NothingButARegularFileIsReadWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "mknod of a character device needs root";
    struct Case {
        const char* name;
        std::function<void(const fs::path& m, const fs::path& dir)> make;
        std::vector<std::string> args;  // the command, then its options
        std::string env;
        int status;           // the exit status wanted
        const char* message;  // a piece of what standard error says, or ""
    };
    const std::string boot = "{A=dos}<Ctrl-Alt-Del>";
    // clang-format off
    const std::vector<Case> cases = {
        {"a FIFO as the marker", [](auto& m, auto&) { makeFifo(m / "marker"); }, {"vomem", "--keys", ""}, "", 2,
         "marker is not a regular file"},
        {"a FIFO as drive-a", [](auto& m, auto&) { makeFifo(m / "drive-a"); }, {"boot", "--keys", ""}, "", 2,
         "drive-a is not a regular file"},
        {"a FIFO as printer.txt", [](auto& m, auto&) { makeFifo(m / "printer.txt"); }, {"boot", "--keys", ""}, "",
         2, "printer.txt is not a regular file"},
        {"a FIFO as a diskette's COMMAND.COM",
         [](auto& m, auto&) { makeFifo(m / "diskettes" / "dos" / "COMMAND.COM"); }, {"boot", "--keys", boot}, "",
         3, ""},
        {"an endless device as a diskette's COMMAND.COM",
         [](auto& m, auto&) { makeEndlessDevice(m / "diskettes" / "dos" / "COMMAND.COM"); },
         {"boot", "--keys", boot}, "", 3, ""},
        {"an endless device as the key script", [](auto&, auto& dir) { makeEndlessDevice(dir / "keys"); },
         {"vomem", "--keys-file", "KEYS"}, "", 2, "cannot read key script"},
        {"a folder as the key script", [](auto&, auto& dir) { fs::create_directories(dir / "keys"); },
         {"vomem", "--keys-file", "KEYS"}, "", 2, "it is a folder"},
        {"a FIFO as the font", [](auto&, auto& dir) { makeFifo(dir / "font"); }, {"vomem", "--keys", "", "--png", "PNG"},
         "MIVO_FONT=FONT", 2, "not a regular file"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path m = dir / "m";
        ASSERT_NE(runHeadless(m, "<PowerOff>", {"boot"}).status, 2);  // the folder and its shelf
        c.make(m, dir.path());
        std::vector<std::string> args = {c.args[0], "--machine", m.string()};
        for (std::string a : std::vector<std::string>(c.args.begin() + 1, c.args.end())) {
            if (a == "KEYS") a = (dir / "keys").string();
            if (a == "PNG") a = (dir / "out.png").string();
            args.push_back(a);
        }
        ChildOptions options;
        options.captureErrors = true;
        options.alarmSeconds = 60;  // a run that hangs is ended
        if (c.env == "MIVO_FONT=FONT") options.env.push_back({"MIVO_FONT", (dir / "font").string()});
        ChildResult r = runMivoProcess(args, options);
        ASSERT_FALSE(r.hung) << "the run waited on it";
        EXPECT_EQ(r.status, c.status) << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    }
}

// A DOS write never replaces a host entry DOS does not see: a name held by a
// link, a FIFO or a device is refused, and what holds it stays as it was. The
// run is a child process, so one that waited on a FIFO would be ended.
TEST(HostFiles, DosWritesNeverReplaceWhatDosDoesNotSee) {
    struct Case {
        const char* holder;
        const char* command;
        const char* shows;  // on the screen after the command
    };
    const Case cases[] = {
        {"link", "copy x.txt held.txt", "File creation error"},
        {"fifo", "copy x.txt held.txt", "File creation error"},
        {"device", "copy x.txt held.txt", "File creation error"},
        {"link", "ren x.txt held.txt", "Duplicate file name or File not found"},
        {"fifo", "ren x.txt held.txt", "Duplicate file name or File not found"},
        {"device", "ren x.txt held.txt", "Duplicate file name or File not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.holder) + ": " + c.command);
        const std::string holder = c.holder;
        if (holder == "device" && ::geteuid() != 0) continue;  // mknod of a device needs root
        TempDir dir;
        const fs::path a = makeBootDiskette(dir / "a", {{"X.TXT", "mine"}}), held = a / "HELD.TXT";
        writeBytes(dir / "outside.txt", "outside");
        mode_t type = S_IFLNK;
        if (holder == "link") {
            fs::create_symlink(dir / "outside.txt", held);
        } else if (holder == "fifo") {
            makeFifo(held);
            type = S_IFIFO;
        } else {
            ASSERT_EQ(::mknod(held.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << std::strerror(errno);
            type = S_IFCHR;
        }
        ChildOptions options;
        options.alarmSeconds = 60;  // a run that hangs is ended
        ChildResult r = runMivoProcess({"boot", "--machine", (dir / "m").string(), "--drive", "A=" + a.string(),
                                        "--keys", typed(c.command), "--dump", (dir / "dump").string()},
                                       options);
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(screenText(readBytes(dir / "dump")).find(c.shows), std::string::npos)
            << screenText(readBytes(dir / "dump"));
        struct stat st {};
        ASSERT_EQ(::lstat(held.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, type) << "what held the name was replaced";
        EXPECT_EQ(readBytes(dir / "outside.txt"), "outside");
        EXPECT_EQ(readBytes(a / "X.TXT"), "mine");
    }
}

}  // namespace
}  // namespace mivo::test
