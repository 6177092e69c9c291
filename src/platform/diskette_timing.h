// The time a 360 KB diskette drive takes: the motor spinning up when it has
// been idle, the head stepping from track to track, and each sector read or
// written as it passes under the head. The time is charged to the machine's
// clock through its front-end (real time in a terminal, virtual time
// headless), and a drive light is on while the drive works.
//
// Where a file lies is not recorded by a folder on the host, so the model
// lays a diskette out as a freshly copied one: the boot sector, two FATs and
// the root directory first, then the files one after another in name order.
#pragma once
#include <cstdint>
#include <filesystem>

namespace mivo {

class Host;

// The drive and its diskette: 40 cylinders, 2 sides, 9 sectors of 512 bytes.
namespace diskette {
inline constexpr double kRevolutionSeconds = 0.2;  // 300 rpm
inline constexpr int kSectorsPerTrack = 9;
inline constexpr int kSides = 2;
inline constexpr int kCylinders = 40;
inline constexpr int kSectorBytes = 512;
inline constexpr double kSectorSeconds = kRevolutionSeconds / kSectorsPerTrack;
inline constexpr double kSpinUpSeconds = 0.5;
inline constexpr double kStepSeconds = 0.006;    // per cylinder crossed
inline constexpr double kSettleSeconds = 0.015;  // after the last step
inline constexpr double kMotorOffSeconds = 2.0;  // the motor runs on this long after a transfer
// The layout: boot sector 0, FATs 1-4, root directory 5-11 (16 entries a
// sector), files from sector 12 in clusters of 2 sectors.
inline constexpr long kFirstFatSector = 1;
inline constexpr long kFatSectors = 4;
inline constexpr long kDirectorySector = 5;
inline constexpr long kDirectorySectors = 7;
inline constexpr long kEntriesPerSector = 16;
inline constexpr long kFirstDataSector = 12;
inline constexpr long kTotalSectors = long{kCylinders} * kSides * kSectorsPerTrack;
}  // namespace diskette

// The drive's moving parts at a moment.
struct DriveMotion {
    double motorStart = 0;    // when the motor last started: sector 0 passed then
    double motorUntil = -1;   // the motor runs until then (the light is off)
    int cylinder = 0;         // where the head is
    long bufferedSector = -1; // DOS keeps the last sector it moved in a buffer
};

// When a transfer of `count` sectors from logical sector `first`, begun at
// `now`, ends; `motion` moves on to that moment. A one-sector read of the
// buffered sector takes no time.
double transferEnd(DriveMotion& motion, double now, long first, long count, bool write);

// Where a file lies: its directory entry and its first data sector.
struct FilePlace {
    long entry = 0;
    long firstSector = diskette::kFirstDataSector;
};
// The place of `file` in its folder (it need not exist yet).
FilePlace placeOf(const std::filesystem::path& file);
// The entries a folder's directory holds as the model lays it out.
long entryCountOf(const std::filesystem::path& folder);

class DisketteTiming {
public:
    explicit DisketteTiming(Host& host) : host_(host) {}

    // Looking a name up in a folder: its directory sectors are read.
    void searchDirectory(const std::filesystem::path& folder);
    // Reading `bytes` of a file from byte `from` (loading a program, reading a file).
    void readFile(const std::filesystem::path& file, std::uintmax_t from, std::uintmax_t bytes);
    // Writing a file whole: its data, its directory entry and the FATs.
    void writeFile(const std::filesystem::path& file, std::uintmax_t bytes);
    // Removing or adding an entry without data: the directory and the FATs.
    void updateDirectory(const std::filesystem::path& file);
    // The same, where the media says where a file lies (a diskette image
    // knows its real places).
    void searchDirectory(long entries);
    void readFile(FilePlace place, std::uintmax_t from, std::uintmax_t bytes);
    void writeFile(FilePlace place, std::uintmax_t bytes);
    void updateDirectory(FilePlace place);
    // Another diskette: what DOS had buffered is gone.
    void diskChanged() { motion_.bufferedSector = -1; }

    bool lightOn() const { return light_; }
    const DriveMotion& motion() const { return motion_; }

private:
    void transfer(long first, long count, bool write);
    Host& host_;
    DriveMotion motion_;
    bool light_ = false;
};

}  // namespace mivo
