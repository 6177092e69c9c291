// A self-starting application diskette: its CONFIG.SYS loads an older memory
// disk driver, and AUTOEXEC.BAT starts the application, the HOME LEDGER, which keeps
// its accounts in LEDGER.DAT.
#include "dos/builtin_diskettes/contents.h"

namespace mivo {

DisketteImage applicationDiskette(std::string name) {
    DisketteImage d{std::move(name), {}};
    addSystemFiles(d);
    d.files.push_back({"CONFIG.SYS", dosText({"FILES=10", "BUFFERS=8", "DEVICE=VIRTDRV.COM 64"})});
    d.files.push_back({"AUTOEXEC.BAT", dosText({"ECHO OFF", "CLS", "LEDGER"})});
    d.files.push_back({"VIRTDRV.COM", driverFile("VIRTDRV", "Mivo memory disk driver 1.00", 1408)});
    d.files.push_back({"LEDGER.EXE", programFile("LEDGER", "Mivo HOME LEDGER 1.00", 24576)});
    d.files.push_back(
        {"LEDGER.DAT", dosText({"1984-01-05,GROCERIES,-42.10", "1984-01-06,PAY,1250.00", "1984-01-09,TELEPHONE,-18.75",
                                "1984-01-12,GASOLINE,-15.20", "1984-01-16,RENT,-425.00"})});
    return d;
}

}  // namespace mivo
