// The time a 360 KB diskette drive takes: the motor spinning up when it has
// been idle, the head stepping from track to track, and each sector read or
// written as it passes under the head. The time is charged to the machine's
// clock through its front-end (real time in a terminal, virtual time
// headless), and a drive light is on while the drive works.
//
// Where a file lies is not recorded by a folder on the host, so the model
// lays a diskette out as a freshly copied one: the boot sector, two FATs and
// the root directory first, then the root's files and subdirectories one
// after another in name order, then each subdirectory's entries the same
// way, level by level. A new entry goes after the last one of its
// directory, its data after all the rest: where a fresh image puts them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
    double motorStart = 0;     // when the motor last started: sector 0 passed then
    double motorUntil = -1;    // the motor runs until then (the light is off)
    int cylinder = 0;          // where the head is
    long bufferedSector = -1;  // DOS keeps the last sector it moved in a buffer
};

// When a transfer of `count` sectors from logical sector `first`, begun at
// `now`, ends; `motion` moves on to that moment. A one-sector read of the
// buffered sector takes no time.
double transferEnd(DriveMotion& motion, double now, long first, long count, bool write);

// Where a file lies: its directory entry and its first data sector.
struct FilePlace {
    long entry = 0;  // its slot in its directory ("." and ".." take a subdirectory's first two)
    long firstSector = diskette::kFirstDataSector;
    // The sector that holds the entry in a subdirectory; -1 in the root,
    // whose sectors follow from `entry`.
    long entrySector = -1;
};
// A visible entry of a folder diskette's host folder, as the model lays it out.
struct LaidOutEntry {
    std::string name;  // DOS form
    std::filesystem::path host;
    bool isDirectory = false;
    std::uintmax_t size = 0;
};
// The visible entries of one host folder of a folder diskette, in DOS name order.
using FolderLister = std::function<std::vector<LaidOutEntry>(const std::filesystem::path&)>;
// The place of a file on the folder diskette `diskette`, by its DOS path
// from the root (it need not exist yet).
FilePlace placeOf(const FolderLister& list, const std::filesystem::path& diskette,
                  const std::vector<std::string>& path);
// The sectors a search of a subdirectory of the folder diskette reads (those
// its entries fill); none when it is not there.
std::vector<long> directorySectorsOf(const FolderLister& list, const std::filesystem::path& diskette,
                                     const std::vector<std::string>& dir);
// The sectors a search of a subdirectory reads, of the `chain` of sectors it
// has, when `slots` of them are in use: as many as hold its entries and the
// end mark, as the root's search reads.
std::vector<long> searchedSectors(const std::vector<long>& chain, long slots);

class DisketteTiming {
  public:
    explicit DisketteTiming(Host& host) : host_(host) {}

    // Looking a name up in the root, which holds `entries`: its directory
    // sectors are read.
    void searchDirectory(long entries);
    // Looking a name up in a subdirectory: the sectors its entries fill.
    void searchDirectory(const std::vector<long>& sectors);
    // Reading `bytes` of a file from byte `from` (loading a program, reading a file).
    void readFile(FilePlace place, std::uintmax_t from, std::uintmax_t bytes);
    // Writing a file whole: its data, its directory entry and the FATs.
    void writeFile(FilePlace place, std::uintmax_t bytes);
    // Removing or adding an entry without data: the directory and the FATs.
    void updateDirectory(FilePlace place);
    // Another diskette: what DOS had buffered is gone.
    void diskChanged() { motion_.bufferedSector = -1; }

    bool lightOn() const { return light_; }
    // While the light is on: whether the drive writes (else it reads).
    bool writing() const { return writing_; }
    const DriveMotion& motion() const { return motion_; }

    // A fast drive: its waits cost no time (what it reads and writes, and
    // everything else the machine does, stay the same).
    void setFast(bool fast) { fast_ = fast; }
    bool fast() const { return fast_; }

  private:
    void transfer(long first, long count, bool write);
    Host& host_;
    DriveMotion motion_;
    bool light_ = false;
    bool writing_ = false;
    bool fast_ = false;
};

}  // namespace mivo
