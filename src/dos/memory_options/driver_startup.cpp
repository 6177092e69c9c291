/*
 * Turns a reading of the option record into the memory the driver gives, as plain data.
 * driverStartup makes the decision; driverStartupLines and memoryInForce only present or copy it,
 * so the lines shown and the memory in force agree when given the same DriverStartup.
 */
#include "dos/memory_options/driver_startup.h"

namespace mivo {

DriverStartup driverStartup(const RecordReading& record, bool driveCTaken) {
    DriverStartup s;
    s.record = record;
    s.option = record.state == RecordState::Recorded ? record.option : kDefaultMemoryOption;
    s.layout = layoutOf(s.option);
    // The disk's share moves to programs: 256KB plus a 128KB disk becomes 384KB and no disk.
    // `option` is left alone, so the start-up lines still name the option with its disk.
    if (s.layout.memoryDiskKb > 0 && driveCTaken) {
        s.memoryDiskRefused = true;
        s.layout.programKb += s.layout.memoryDiskKb;
        s.layout.memoryDiskKb = 0;
    }
    return s;
}

std::vector<std::string> driverStartupLines(const DriverStartup& s) {
    std::vector<std::string> lines;
    lines.push_back("Mivo Memory Expansion  Version 1.00");
    if (s.record.state == RecordState::Unreadable)
        lines.push_back("  " + std::string(kOptionRecordName) + " unreadable: default used");
    // An absent record or a missing diskette also counts as default, but only an unreadable record
    // gets the extra line above.
    bool byDefault = s.record.state != RecordState::Recorded;
    lines.push_back("  Option: " + optionNameFirstLine(s.option) + (byDefault ? " (default)" : ""));
    std::string second = optionNameSecondLine(s.option);
    if (!second.empty()) lines.push_back("          " + second);
    lines.push_back("  Memory for programs: " + std::to_string(s.layout.programKb) + "KB");
    if (s.layout.memoryDiskKb > 0) {
        lines.push_back("  Memory disk:         C: " + std::to_string(s.layout.memoryDiskKb) + "KB");
    } else if (s.memoryDiskRefused) {
        lines.push_back("  Memory disk:         none (C: in use)");
    } else {
        lines.push_back("  Memory disk:         none");
    }
    lines.push_back("  Video buffer:        " + std::to_string(s.layout.videoKb) + "KB");
    return lines;
}

MemoryInForce memoryInForce(const DriverStartup& s) {
    MemoryInForce m;
    m.driverLoaded = true;
    m.option = s.option;
    m.layout = s.layout;
    return m;
}

}  // namespace mivo
