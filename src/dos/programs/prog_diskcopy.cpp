// DISKCOPY.COM: copies a whole diskette onto another in the one drive A:.
// It asks for the SOURCE diskette, reads it, asks for the TARGET diskette,
// writes it (everything on it before is gone), then "Copy another (Y/N)? ".
// The target, folder or image, changes only when the whole copy is ready: it
// is built aside and made the diskette in one step, and a source that cannot
// be copied whole is refused before the target is asked for.
#include "dos/disks/dos_path.h"
#include "dos/disks/image_io.h"
#include "dos/programs/builtin_programs.h"
#include "dos/session/command_parse.h"
#include "shelf/replacement.h"  // firstEntryOutOfReach, whyOutOfReach

namespace mivo {
namespace {

// Asks for a key once the diskette named is in drive A:.
void strikeAnyKey(DosSession& s, NextStep::Diskette diskette) {
    s.out("Strike any key when ready ");
    s.machine.host.hint(insertStep(diskette));
    if (s.readKey(WaitIdiom::Key) == "\x03") {
        s.console("^C\r\n");
        throw BreakSignal{};
    }
    s.out("\r\n\r\n");
}

// One copy; a failure ends it early with its message.
void copyOnce(DosSession& s, Drive& a) {
    s.out("\r\nInsert SOURCE diskette in drive A:\r\n\r\n");
    strikeAnyKey(s, NextStep::Diskette::Source);
    DisketteSnapshot image;
    std::string outOfReach;
    try {
        image = readDiskette(a);
        // A folder may hold what DOS does not see; an image only paths too long.
        outOfReach = a.holdsImage() ? image.leftOut : firstEntryOutOfReach(*a.mediaPath(), kLongestDosPath);
    } catch (const DiskError&) {
        s.out("Disk error reading drive A\r\n\r\nCopy process ended\r\n\r\n");
        return;
    }
    if (!outOfReach.empty()) {
        // A part of the source DOS cannot reach would be left out: nothing is copied.
        bool dosPath = outOfReach.front() == '\\';
        s.machine.host.notice(s.machine, "DISKCOPY cannot copy " + (dosPath ? "A:" + outOfReach : outOfReach) + ": " +
                                             whyOutOfReach(outOfReach) + "; nothing was copied");
        s.out("SOURCE diskette cannot be copied whole\r\n\r\nCopy process ended\r\n\r\n");
        return;
    }
    s.out("Copying 9 sectors per track, 2 side(s)\r\n\r\n");
    s.out("Insert TARGET diskette in drive A:\r\n\r\n");
    strikeAnyKey(s, NextStep::Diskette::Target);
    try {
        replaceDiskette(a, image, [&](const std::string& foreign) {
            s.machine.host.notice(s.machine, "DISKCOPY leaves drive A: as it was: " + foreign +
                                                 " is not a file DOS sees" + sameDosNameNote(foreign) +
                                                 ", and the copy would remove it");
        });
    } catch (const DiskError& e) {
        s.out(e.kind == errkind::WriteProtected ? "Target diskette write protected\r\n"
                                                : "Disk error writing drive A\r\n");
        s.out("\r\nCopy process ended\r\n\r\n");
        return;
    }
    s.trace("@diskcopy " + std::to_string(image.entries.size()));
}

}  // namespace

int runDiskcopyProgram(ProgramCall& call) {
    DosSession& s = call.dos;
    for (const auto& a : splitArguments(call.tail)) {
        std::string u = upperCase(a);
        if (u != "A:" && u != "A") {
            s.outLine("Invalid drive");
            return 1;
        }
    }
    do {
        copyOnce(s, s.machine.driveA);
    } while (askYesNo(s, "Copy another (Y/N)? "));
    return 0;
}

}  // namespace mivo
