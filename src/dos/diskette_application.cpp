// A self-starting application diskette: its CONFIG.SYS loads an older memory
// disk driver, and AUTOEXEC.BAT starts the application, the Home Planner.
#include "dos/diskette_contents.h"

namespace mivo {

DisketteImage applicationDiskette(std::string name) {
    DisketteImage d{std::move(name), {}};
    addSystemFiles(d);
    d.files.push_back({"CONFIG.SYS", dosTextFile({"FILES=10", "BUFFERS=8", "DEVICE=VIRTDRV.COM 64"})});
    d.files.push_back({"AUTOEXEC.BAT", dosTextFile({"ECHO OFF", "CLS", "PLANNER"})});
    d.files.push_back({"VIRTDRV.COM", driverFile("VIRTDRV", "Mivo memory disk driver 1.00", 1408)});
    d.files.push_back({"PLANNER.EXE", programFile("PLANNER", "Mivo Home Planner 1.00", 24576)});
    return d;
}

}  // namespace mivo
