#include "installer_diskette/options_diskette.h"

#include "drives/builtin_file.h"
#include "drives/dos_text_bytes.h"

namespace mivo {

std::vector<DisketteImage::File> optionsDisketteFiles() {
    std::vector<DisketteImage::File> files;
    files.push_back({"CONFIG.SYS", dosText({"FILES=10", "DEVICE=VIRTDRV.COM 96"})});
    files.push_back({"AUTOEXEC.BAT",
                     dosText({"ECHO OFF", "CLS", "PATH A:\\UTIL", "COPY VOMEM.EXE C:>NUL", "C:", "VOMEM", "START"})});
    files.push_back({"VOMEM.EXE", programFile("VOMEM", "Mivo Memory Options installer 1.00", 38656)});
    files.push_back({"ZORORUR.COM", driverFile("ZORORUR", "Mivo memory-expansion driver 1.10", 3968)});
    files.push_back({"VIRTDRV.COM", driverFile("VIRTDRV", "Mivo memory disk driver 1.10", 1792)});
    files.push_back({"ZORORUR.DOC", zororurDocText()});
    // The DOS utilities the reference is shown and printed with live in a
    // folder of their own, found through the PATH that AUTOEXEC.BAT sets: the
    // backup batch takes MORE.COM in the root of A: as the sign that the DOS
    // diskette is in, and this diskette must never pass for it.
    files.push_back({"UTIL/MODE.COM", programFile("MODE", "Mivo DOS 2.10 display mode", 3139)});
    files.push_back({"UTIL/MORE.COM", programFile("MORE", "Mivo DOS 2.10 screen pager", 384)});
    files.push_back({"UTIL/PRINT.COM", programFile("PRINT", "Mivo DOS 2.10 print queue", 4645)});
    files.push_back({"OPTSET/OPTSET.BAT", dosText({"ECHO OFF", "SIZEUP", "QSEL"})});
    files.push_back({"OPTSET/SIZEUP.EXE", programFile("SIZEUP", "Mivo memory option report 1.00", 9344)});
    files.push_back({"OPTSET/QSEL.EXE", programFile("QSEL", "Mivo memory option selection 1.00", 7040)});
    return files;
}

}  // namespace mivo
