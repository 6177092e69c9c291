// CHKDSK.COM: the space on a drive and the memory of the machine.
#include <cstdio>
#include <functional>

#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/programs/builtin_programs.h"
#include "dos/programs/program_memory.h"
#include "dos/session/command_parse.h"
#include "dos/session/critical_error.h"
#include "dos/session/system_files.h"

namespace mivo {
namespace {

// Right-aligns the number in nine places so that the report's figures stand under each other: 512
// gets six spaces before it. Text past 79 characters is cut.
std::string line(std::uintmax_t n, const std::string& what) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%9ju %s", n, what.c_str());
    return buf;
}

// Rounds a file's size up to whole clusters, the space it takes on the disk: 0 stays 0, 1 byte
// gives one cluster and kClusterSize + 1 bytes give two.
std::uintmax_t clusters(std::uintmax_t n) { return (n + kClusterSize - 1) / kClusterSize * kClusterSize; }

}  // namespace

int runChkdskProgram(ProgramCall& call) {
    DosSession& s = call.dos;
    char letter = s.currentDrive;
    auto args = splitArguments(call.tail);
    if (!args.empty()) {
        // Just the drive letter of the first argument is used, so a path still reports on the
        // whole drive.
        auto p = parseDosPath(s, args[0]);
        if (!p) {
            s.outLine("Invalid drive");
            return 1;
        }
        letter = p->drive;
    }
    Drive* d = driveOrComplain(s, letter);
    if (!d) return 1;
    std::uintmax_t hiddenBytes = 0, hidden = 0, dirs = 0, userBytes = 0, files = 0;
    // Every directory DOS reaches, however deep (a path DOS takes ends at its length).
    std::function<void(const std::string&)> walk = [&](const std::string& dir) {
        // The retry wraps the listing alone, outside the counting, so a listing done again does
        // not add entries twice.
        for (const DosEntry& e : withRetry(s, [&] { return d->list(dir); })) {
            if (e.isDirectory) {
                ++dirs;
                std::string path = joinDosPath(dir, e.name);
                // A directory whose path is too long is counted, but not entered.
                if (path.size() <= kLongestDosPath) walk(path);
            } else if (isHiddenEntry(dir, e)) {
                ++hidden;
                hiddenBytes += clusters(e.size);
            } else {
                ++files;
                userBytes += clusters(e.size);
            }
        }
    };
    walk("\\");
    std::uintmax_t free = withRetry(s, [&] { return d->freeBytes(); }).value_or(0);
    // Needs the totals walk() has gathered: without a known capacity the total is the sum of the
    // parts, so the lines below still add up.
    std::uintmax_t total = d->capacity().value_or(free + hiddenBytes + userBytes + dirs * kClusterSize);
    s.out("\r\n");
    s.outLine(line(total, "bytes total disk space"));
    if (hidden) s.outLine(line(hiddenBytes, "bytes in " + std::to_string(hidden) + " hidden files"));
    if (dirs) s.outLine(line(dirs * kClusterSize, "bytes in " + std::to_string(dirs) + " directories"));
    s.outLine(line(userBytes, "bytes in " + std::to_string(files) + " user files"));
    s.outLine(line(free, "bytes available on disk"));
    s.out("\r\n");
    // Memory for programs, less what DOS and the command interpreters hold.
    auto programBytes = static_cast<std::uintmax_t>(s.memory.layout.programKb) * 1024;
    s.outLine(line(programBytes, "bytes total memory"));
    s.outLine(line(freeProgramBytes(s), "bytes free"));
    return 0;
}

}  // namespace mivo
