// The Memory Options diskette. It boots: CONFIG.SYS sets up the memory disk
// C:, and AUTOEXEC.BAT copies VOMEM to C:, makes C: current, starts the first
// run of VOMEM, and then runs C:START.BAT, which that run has written, from
// its first line.
#include "dos/diskettes/diskette_contents.h"

namespace mivo {

DisketteImage optionsDiskette(std::string name) {
    DisketteImage d{std::move(name), {}};
    addSystemFiles(d);
    d.files.push_back({"CONFIG.SYS", dosTextFile({"FILES=10", "DEVICE=VIRTDRV.COM 96"})});
    d.files.push_back({"AUTOEXEC.BAT", dosTextFile({"ECHO OFF", "CLS", "COPY VOMEM.EXE C:>NUL", "C:", "VOMEM", "START"})});
    d.files.push_back({"VOMEM.EXE", programFile("VOMEM", "Mivo Memory Options installer 1.00", 38656)});
    d.files.push_back({"ZORORUR.COM", driverFile("ZORORUR", "Mivo memory-expansion driver 1.10", 3968)});
    d.files.push_back({"VIRTDRV.COM", driverFile("VIRTDRV", "Mivo memory disk driver 1.10", 1792)});
    d.files.push_back({"ZORORUR.DOC", zororurDocText()});
    d.files.push_back({"MODE.COM", programFile("MODE", "Mivo DOS 2.10 display mode", 3139)});
    d.files.push_back({"MORE.COM", programFile("MORE", "Mivo DOS 2.10 screen pager", 384)});
    d.files.push_back({"PRINT.COM", programFile("PRINT", "Mivo DOS 2.10 print queue", 4645)});
    d.files.push_back({"OPTSET/OPTSET.BAT", dosTextFile({"ECHO OFF", "SIZEUP", "QSEL"})});
    d.files.push_back({"OPTSET/SIZEUP.EXE", programFile("SIZEUP", "Mivo memory option report 1.00", 9344)});
    d.files.push_back({"OPTSET/QSEL.EXE", programFile("QSEL", "Mivo memory option selection 1.00", 7040)});
    return d;
}

}  // namespace mivo
