/*
 * Works out how long a real diskette drive would take for each access and makes the host wait that
 * long. Files live in host folders, so placeOf invents a position for them, as if they lay one
 * after another in name order. The file and directory calls turn into sector ranges for transfer,
 * which asks transferEnd for the finishing time and sleeps until then. The motion state carries
 * over between calls, so the cost of an access depends on the ones before it.
 */
#include "platform/diskette_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos_name.h"
#include "platform/host.h"

namespace fs = std::filesystem;

namespace mivo {
namespace {

using namespace diskette;

constexpr long kSectorsPerCylinder = long{kSectorsPerTrack} * kSides;

long sectorsFor(std::uintmax_t bytes) {
    return static_cast<long>((bytes + kSectorBytes - 1) / kSectorBytes);
}

// The visible entries of a host folder in name order: name and size in bytes
// (a subfolder takes one cluster for its own directory).
std::vector<std::pair<std::string, std::uintmax_t>> entriesOf(const fs::path& folder) {
    std::vector<std::pair<std::string, std::uintmax_t>> out;
    std::error_code ec;
    // A host error ends the walk and keeps the entries found so far; a folder that cannot be
    // opened gives an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = canonicalDosName(it->path().filename().string());
        std::error_code typeEc;
        if (name.empty() || it->is_symlink(typeEc)) continue;
        std::uintmax_t size = 2 * kSectorBytes;
        if (it->is_regular_file(typeEc)) size = it->file_size(typeEc);
        if (typeEc) continue;
        out.emplace_back(std::move(name), size);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Returns when the transfer ends and moves the state in `m` along to that moment, without waiting
// itself.
double transferEnd(DriveMotion& m, double now, long first, long count, bool write) {
    if (count <= 0) return now;
    // The sector read or written last is still in the buffer, so reading it alone again takes no
    // time and does not prolong the motor's run.
    if (!write && count == 1 && first == m.bufferedSector) return now;
    double t = now;
    if (t >= m.motorUntil) {  // the motor is off: it starts, and the disk comes up to speed
        m.motorStart = t;
        t += kSpinUpSeconds;
    }
    // `first` is clamped before `count` is cut, so at least one sector is left to transfer.
    first = std::clamp(first, 0L, kTotalSectors - 1);
    count = std::min(count, kTotalSectors - first);
    for (long lsn = first, end = first + count; lsn < end;) {
        int cylinder = static_cast<int>(lsn / kSectorsPerCylinder);
        if (cylinder != m.cylinder) {
            t += std::abs(cylinder - m.cylinder) * kStepSeconds + kSettleSeconds;
            m.cylinder = cylinder;
        }
        long sector = lsn % kSectorsPerTrack;
        // A run stops at the end of its track. With 9 sectors per track, 5 sectors from sector 7
        // become a run of 2 and then one of 3 from sector 0.
        long run = std::min(end - lsn, kSectorsPerTrack - sector);
        // Wait for the first sector of the run to come under the head, then
        // let the run pass: a whole track takes one revolution.
        double phase = std::fmod(t - m.motorStart, kRevolutionSeconds);
        // The added revolution keeps the value positive when the sector has already passed the
        // head, as fmod keeps the sign of its first argument.
        double wait = std::fmod(static_cast<double>(sector) * kSectorSeconds - phase + kRevolutionSeconds,
                                kRevolutionSeconds);
        // Rounding can make a sector that is just arriving look almost a full turn away; without
        // this, back-to-back runs could lose a revolution.
        if (wait > kRevolutionSeconds - 1e-9) wait = 0;
        t += wait + static_cast<double>(run) * kSectorSeconds;
        lsn += run;
    }
    m.bufferedSector = first + count - 1;
    m.motorUntil = t + kMotorOffSeconds;
    return t;
}

FilePlace placeOf(const fs::path& file) {
    std::string name = canonicalDosName(file.filename().string());
    FilePlace place;
    std::uintmax_t before = 0;
    for (const auto& [other, size] : entriesOf(file.parent_path())) {
        if (other >= name) break;
        ++place.entry;
        // Sizes are rounded up to whole clusters of two sectors: with 512-byte sectors, 1025 bytes
        // take 2048.
        before += (size + 2 * kSectorBytes - 1) / (2 * kSectorBytes) * 2 * kSectorBytes;
    }
    place.firstSector = kFirstDataSector + sectorsFor(before);
    return place;
}

// The light goes off in a destructor, so it does so even when the host's wait ends in an
// exception.
void DisketteTiming::transfer(long first, long count, bool write) {
    struct Light {
        bool& on;
        explicit Light(bool& l) : on(l) { on = true; }
        ~Light() { on = false; }
    } light(light_);
    double end = transferEnd(motion_, host_.now(), first, count, write);
    host_.sleepUntil(end);
}

long entryCountOf(const fs::path& folder) { return static_cast<long>(entriesOf(folder).size()); }

void DisketteTiming::searchDirectory(const fs::path& folder) { searchDirectory(entryCountOf(folder)); }

void DisketteTiming::searchDirectory(long entries) {
    // The extra 1 covers the sector where the search meets the end of the entries: at 16 per
    // sector, 15 entries read one sector and 16 read two.
    long sectors = std::min(kDirectorySectors, 1 + entries / kEntriesPerSector);
    transfer(kDirectorySector, sectors, false);
}

void DisketteTiming::readFile(const fs::path& file, std::uintmax_t from, std::uintmax_t bytes) {
    if (bytes == 0) return;
    readFile(placeOf(file), from, bytes);
}

void DisketteTiming::readFile(FilePlace place, std::uintmax_t from, std::uintmax_t bytes) {
    // Needed because an empty range starting inside a sector would otherwise still count that
    // sector.
    if (bytes == 0) return;
    long first = place.firstSector + static_cast<long>(from / kSectorBytes);
    // Rounding the end up covers partly used sectors: with 512-byte sectors, 100 bytes from offset
    // 500 touch two.
    long last = place.firstSector + sectorsFor(from + bytes);
    transfer(first, last - first, false);
}

void DisketteTiming::writeFile(const fs::path& file, std::uintmax_t bytes) { writeFile(placeOf(file), bytes); }

// Data goes first, then the directory sector and the FAT. An empty file moves no data but still
// pays for those two.
void DisketteTiming::writeFile(FilePlace place, std::uintmax_t bytes) {
    transfer(place.firstSector, sectorsFor(bytes), true);
    updateDirectory(place);
}

void DisketteTiming::updateDirectory(const fs::path& file) { updateDirectory(placeOf(file)); }

void DisketteTiming::updateDirectory(FilePlace place) {
    // Entries past the last directory sector are charged to that last one.
    transfer(kDirectorySector + std::min(kDirectorySectors - 1, place.entry / kEntriesPerSector), 1, true);
    transfer(kFirstFatSector, kFatSectors, true);
}

}  // namespace mivo
