// The DOS 2.10 diskette that comes with the Mivo: it boots to the prompt.
#include "dos/builtin_diskettes/contents.h"

namespace mivo {

// The system files have to be there for the boot loader to accept the diskette. With neither
// CONFIG.SYS nor AUTOEXEC.BAT added, the boot shows the banner and goes to the prompt.
DisketteImage dosDiskette(std::string name) {
    DisketteImage d{std::move(name), {}};
    addSystemFiles(d);
    // The first argument is the built-in's name, apart from the file name; the number is the
    // file's size in bytes.
    d.files.push_back({"DISKCOPY.COM", programFile("DISKCOPY", "Mivo DOS 2.10 diskette copy", 2576)});
    d.files.push_back({"MORE.COM", programFile("MORE", "Mivo DOS 2.10 screen pager", 384)});
    d.files.push_back({"MODE.COM", programFile("MODE", "Mivo DOS 2.10 display mode", 3139)});
    d.files.push_back({"PRINT.COM", programFile("PRINT", "Mivo DOS 2.10 print queue", 4645)});
    d.files.push_back({"BASIC.COM", programFile("BASIC", "Mivo BASIC 1.00 cartridge loader", 16256)});
    d.files.push_back({"FORMAT.COM", programFile("FORMAT", "Mivo DOS 2.10 diskette format", 6912)});
    d.files.push_back({"CHKDSK.COM", programFile("CHKDSK", "Mivo DOS 2.10 disk check", 6400)});
    return d;
}

}  // namespace mivo
