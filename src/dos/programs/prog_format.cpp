// FORMAT.COM: makes the diskette in drive A: empty; /S then puts the system
// files and COMMAND.COM on it, so that it boots. The formatted diskette is
// built aside and replaces the old one in one step, so a failure part-way
// leaves the old diskette whole.
#include <cstdio>

#include "dos/builtin_diskettes/builtin_diskettes.h"
#include "dos/disks/dos_path.h"
#include "dos/disks/image_io.h"
#include "dos/programs/builtin_programs.h"
#include "dos/session/command_parse.h"
#include "dos/session/system_files.h"
#include "shelf/replacement.h"  // sameDosNameNote

namespace mivo {
namespace {

std::string bytesLine(std::uintmax_t n, const char* what) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%9ju %s", n, what);
    return buf;
}

void formatOnce(DosSession& s, bool system) {
    Drive& a = s.machine.driveA;
    s.out("Insert new diskette for drive A:\r\nand strike ENTER when ready");
    // Every key but Enter is passed by: the step holds until Enter.
    do {
        s.machine.host.hint(insertStep(NextStep::Diskette::Blank, NextStep::Key::Enter));
    } while (readKeyOrBreak(s) != "\r");
    s.out("\r\n\r\nFormatting...");
    DisketteSnapshot sys;
    if (system) {
        for (const char* name : {kBiosFile, kDosFile, kCommandFile})
            sys.entries.push_back({std::string("\\") + name, false, systemFileContent(name),
                                   isBootFile(name) ? attr::kSystemFile : attr::kArchive});
    }
    try {
        replaceDiskette(a, sys, [&](const std::string& foreign) {
            s.machine.host.notice(s.machine, "FORMAT leaves drive A: as it was: " + foreign +
                                                 " is not a file DOS sees" + sameDosNameNote(foreign) +
                                                 ", and formatting would remove it");
        });
    } catch (const DiskError& e) {
        s.out(e.kind == errkind::WriteProtected ? "\r\nAttempted write-protect violation\r\n" : "\r\nDisk error\r\n");
        s.out("Format failure\r\n\r\n");
        return;
    }
    s.out("Format complete\r\n");
    if (system) s.out("System transferred\r\n");
    std::uintmax_t total = a.capacity().value_or(kDisketteCapacity);
    std::uintmax_t used = a.usedBytes();
    s.out("\r\n");
    s.outLine(bytesLine(total, "bytes total disk space"));
    if (system) s.outLine(bytesLine(used, "bytes used by system"));
    s.outLine(bytesLine(total > used ? total - used : 0, "bytes available on disk"));
    s.out("\r\n");
    s.trace(system ? "@format A /S" : "@format A");
}

}  // namespace

int runFormatProgram(ProgramCall& call) {
    DosSession& s = call.dos;
    bool system = false;
    for (const auto& a : splitArguments(call.tail)) {
        std::string u = upperCase(a);
        if (u == "/S") {
            system = true;
        } else if (u != "A:") {
            s.outLine(u[0] == '/' ? "Invalid parameter" : "Invalid drive");
            return 1;
        }
    }
    do {
        formatOnce(s, system);
    } while (askYesNo(s, "Format another (Y/N)? "));
    return 0;
}

}  // namespace mivo
