// The built-in device drivers.
#include <cctype>
#include <string>

#include "dos/boot/devices.h"
#include "dos/disks/memory_disk.h"
#include "dos/memory_options/driver_startup.h"

namespace mivo {
namespace {

// VIRTDRV: the memory disk. "DEVICE=VIRTDRV.COM 160" sets up drive C: of
// 160K bytes (16K to 512K; 64K when no size is given).
void loadVirtdrv(DriverCall& call) {
    std::uintmax_t kb = 64;
    std::size_t i = 0;
    const std::string& a = call.args;
    while (i < a.size() && (a[i] == ' ' || a[i] == '\t' || a[i] == ',')) ++i;
    if (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i]))) {
        kb = 0;
        while (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i])) && kb < 100000)
            kb = kb * 10 + static_cast<std::uintmax_t>(a[i++] - '0');
    }
    if (kb < 16) kb = 16;
    if (kb > 512) kb = 512;
    setUpMemoryDisk(call.dos, kb);
    call.dos.console("\r\nMivo Memory Disk  Version 1.10\r\n");
    call.dos.console("  Drive C: " + std::to_string(kb) + "K bytes\r\n");
}

// ZORORUR: the memory-expansion driver. It reads the option recorded on the
// boot diskette, puts the expansion memory to use, sets up the option's
// memory disk as C: (unless a driver before it made C:) and shows its lines.
void loadZororur(DriverCall& call) {
    DosSession& s = call.dos;
    DriverStartup startup = driverStartup(readOptionRecord(s.machine.driveA), s.memoryDisk);
    s.console("\r\n");
    for (const std::string& line : driverStartupLines(startup)) s.console(line + "\r\n");
    if (startup.layout.memoryDiskKb > 0) setUpMemoryDisk(s, static_cast<std::uintmax_t>(startup.layout.memoryDiskKb));
    s.memory = memoryInForce(startup);
}

// clang-format off
constexpr DriverEntry kDrivers[] = {
    {"VIRTDRV", loadVirtdrv},
    {"ZORORUR", loadZororur},
};
// clang-format on

}  // namespace

const DriverEntry* findDriver(std::string_view name) {
    for (const auto& d : kDrivers)
        if (d.name == name) return &d;
    return nullptr;
}

}  // namespace mivo
