// The memory-expansion driver ZORORUR.COM at boot: it reads the option
// recorded on the boot diskette, sets up what the option gives and shows its
// start-up lines. This part decides, without touching the machine.
#pragma once
#include <string>
#include <vector>

#include "dos/memory_options/option_record.h"

namespace mivo {

struct DriverStartup {
    RecordReading record;
    MemoryOption option = kDefaultMemoryOption;
    MemoryLayout layout;             // what the driver sets up
    bool memoryDiskRefused = false;  // the option has a memory disk, but C: is taken
};

// What the driver sets up for a reading of the record. `driveCTaken`: another
// driver has already made drive C:; the option's memory disk then stays
// unmade and its memory goes to programs.
DriverStartup driverStartup(const RecordReading& record, bool driveCTaken);

// The driver's start-up lines, without line ends (none reaches column 40).
std::vector<std::string> driverStartupLines(const DriverStartup& startup);

// What the driver leaves in force.
MemoryInForce memoryInForce(const DriverStartup& startup);

}  // namespace mivo
