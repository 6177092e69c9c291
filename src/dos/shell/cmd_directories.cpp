// CD (CHDIR), MD (MKDIR) and RD (RMDIR).

#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/session/command_parse.h"
#include "dos/session/critical_error.h"
#include "dos/shell/internal_commands.h"
#include "drives/dos_name.h"

namespace mivo {
namespace {

std::optional<DosPath> directoryArgument(DosSession& s, std::string_view tail, bool& given) {
    auto args = splitArguments(tail);
    given = !args.empty();
    return parseDosPath(s, given ? args[0] : std::string());
}

}  // namespace

void cmdChdir(DosSession& s, std::string_view tail) {
    bool given = false;
    auto p = directoryArgument(s, tail, given);
    if (!p) {
        s.outLine("Invalid directory");
        return;
    }
    Drive* d = driveOrComplain(s, p->drive);
    if (!d) return;
    if (!given || (p->name.empty() && !p->explicitDir)) {
        s.outLine(std::string(1, p->drive) + ":" + s.currentDir(p->drive));
        return;
    }
    std::string dir = p->full();
    // DOS keeps a current directory of at most its longest path.
    if (dir.size() > kLongestDosPath || (dir != "\\" && !withRetry(s, [&] { return d->isDirectory(dir); }))) {
        s.outLine("Invalid directory");
        return;
    }
    s.setCurrentDir(p->drive, dir);
}

void cmdMkdir(DosSession& s, std::string_view tail) {
    bool given = false;
    auto p = directoryArgument(s, tail, given);
    Drive* d = p ? s.drive(p->drive) : nullptr;
    // A device name, a name already in use or a missing parent folder is a
    // refused request, not a failing drive: no critical error.
    // A path longer than DOS takes could never be reached again.
    bool refused = !given || !p || !d || p->name.empty() || p->hasWildcards() || deviceNamed(p->name) != Device::None ||
                   p->full().size() > kLongestDosPath;
    if (!refused) {
        refused =
            withRetry(s, [&] { return !d->isDirectory(p->dir) || d->exists(p->full()) || d->isDirectory(p->full()); });
    }
    if (refused) {
        s.outLine("Unable to create directory");
        return;
    }
    try {
        withRetry(s, [&] { d->makeDirectory(p->full()); });
    } catch (const DiskError&) {
        s.outLine("Unable to create directory");
    }
}

void cmdRmdir(DosSession& s, std::string_view tail) {
    bool given = false;
    auto p = directoryArgument(s, tail, given);
    Drive* d = p ? s.drive(p->drive) : nullptr;
    const char* fail = "Invalid path, not directory,\r\nor directory not empty";
    if (!given || !p || !d || p->name.empty() || p->full() == s.currentDir(p->drive)) {
        s.outLine(fail);
        return;
    }
    std::string dir = p->full();
    if (!withRetry(s, [&] { return d->isDirectory(dir); }) || !d->list(dir).empty()) {
        s.outLine(fail);
        return;
    }
    withRetry(s, [&] {
        if (d->writeProtected()) throw DiskError{errkind::WriteProtected, FileOp::WriteOpen, p->drive, dir};
    });
    try {
        d->removeDirectory(dir);
    } catch (const DiskError&) {
        s.outLine(fail);
    }
}

}  // namespace mivo
