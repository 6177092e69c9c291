// Device drivers that CONFIG.SYS loads with DEVICE=. A driver file's tag line
// names the built-in driver it is; the table in device_table.cpp maps names to
// the code that runs when it loads. Adding a driver is one row there.
#pragma once
#include <string>
#include <string_view>

#include "dos/session/dos_session.h"

namespace mivo {

struct DriverCall {
    DosSession& dos;
    std::string name;  // the built-in's name, "VIRTDRV"
    std::string args;  // what follows the file name on the DEVICE= line
    std::string path;  // the driver file's DOS path on A:
};

// Loads the driver (its start-up lines go to the screen).
using DriverFn = void (*)(DriverCall&);

struct DriverEntry {
    std::string_view name;
    DriverFn load;
};

const DriverEntry* findDriver(std::string_view name);

// Reads A:\CONFIG.SYS at boot: DEVICE=, FILES=, BUFFERS=, BREAK=.
void processConfigSys(DosSession& s);

}  // namespace mivo
