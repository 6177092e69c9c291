// DISKCOPY.COM: copies a whole diskette onto another in the one drive A:.
// It asks for the SOURCE diskette, reads it, asks for the TARGET diskette,
// writes it (everything on it before is gone), then "Copy another (Y/N)? ".
#include "dos/programs/builtin_programs.h"
#include "dos/session/command_parse.h"
#include "dos/disks/diskette_image_io.h"
#include "dos/disks/dos_path.h"

namespace mivo {
namespace {

void strikeAnyKey(DosSession& s) {
    s.out("Strike any key when ready ");
    if (s.readKey(WaitIdiom::Key) == "\x03") {
        s.console("^C\r\n");
        throw BreakSignal{};
    }
    s.out("\r\n\r\n");
}

// One copy; a failure ends it early with its message.
void copyOnce(DosSession& s, Drive& a) {
    s.out("\r\nInsert SOURCE diskette in drive A:\r\n\r\n");
    strikeAnyKey(s);
    DisketteSnapshot image;
    try {
        image = readDiskette(a);
    } catch (const DiskError&) {
        s.out("Disk error reading drive A\r\n\r\nCopy process ended\r\n\r\n");
        return;
    }
    s.out("Copying 9 sectors per track, 2 side(s)\r\n\r\n");
    s.out("Insert TARGET diskette in drive A:\r\n\r\n");
    strikeAnyKey(s);
    try {
        eraseDiskette(a);
        writeDiskette(a, image);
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
            s.outLine("Invalid drive specification");
            return 1;
        }
    }
    do {
        copyOnce(s, s.machine.driveA);
    } while (askYesNo(s, "Copy another (Y/N)? "));
    return 0;
}

}  // namespace mivo
