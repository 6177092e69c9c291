/*
 * Turns the reading and writing of a diskette into seconds on the host's clock. One half lays a
 * host folder out as sectors: layOut walks it through the caller's lister, and placeOf and
 * directorySectorsOf take their answers from that walk. The other half moves the drive: the
 * DisketteTiming methods reduce a search, read or write to runs of sectors, transferEnd works out
 * when each run ends, and the host sleeps until then. The DriveMotion carries over from one
 * transfer to the next, so the order of calls changes what they cost.
 */
#include "drives/drive_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "devices/host.h"

namespace fs = std::filesystem;

namespace mivo {
namespace {

using namespace diskette;

constexpr long kSectorsPerCylinder = long{kSectorsPerTrack} * kSides;

long sectorsFor(std::uintmax_t bytes) { return static_cast<long>((bytes + kSectorBytes - 1) / kSectorBytes); }

constexpr long kSectorsPerCluster = 2;
constexpr long kSlotsPerSector = kEntriesPerSector;
constexpr long kSlotsPerCluster = kSlotsPerSector * kSectorsPerCluster;

// The sectors of the whole clusters `bytes` fill.
long clusterSectors(std::uintmax_t bytes) {
    // One byte fills 1 sector and so takes 2; 1025 bytes fill 3 and take 4. An empty file takes
    // none, so the next entry's data begins at the same sector.
    return (sectorsFor(bytes) + kSectorsPerCluster - 1) / kSectorsPerCluster * kSectorsPerCluster;
}

// The sectors of a subdirectory holding `entries` besides "." and "..".
long directorySectors(long entries) {
    // With 32 slots to a cluster, 30 entries and the two dot entries fill one cluster; a 31st
    // entry needs a second.
    long clusters = (entries + 2 + kSlotsPerCluster - 1) / kSlotsPerCluster;
    return clusters * kSectorsPerCluster;
}

// One directory of a folder diskette as the model lays it out.
struct LaidDirectory {
    long firstSector = kDirectorySector;  // its own entries' sectors
    long sectors = kDirectorySectors;
    bool isRoot = true;
    long entries = 0;
    long slot(std::size_t index) const { return static_cast<long>(index) + (isRoot ? 0 : 2); }
    struct Laid {
        std::string name;
        long firstSector;
    };
    std::vector<Laid> laid;  // its entries and where their data begins
};

// Lays the folder diskette out, directory after directory, level by level,
// until `target` is laid (nullopt: it is not a directory there). With
// `whole`, the rest is laid too, so that `end` is where the data ends.
std::optional<LaidDirectory> layOut(const FolderLister& list, const fs::path& diskette,
                                    const std::vector<std::string>& target, bool whole, long& end) {
    struct Pending {
        std::vector<std::string> parts;
        fs::path host;
        LaidDirectory at;
    };
    std::deque<Pending> queue;
    queue.push_back({{}, diskette, {}});
    std::optional<LaidDirectory> found;
    end = kFirstDataSector;
    while (!queue.empty() && (whole || !found)) {
        Pending dir = std::move(queue.front());
        queue.pop_front();
        std::vector<LaidOutEntry> entries = list(dir.host);
        dir.at.entries = static_cast<long>(entries.size());
        for (const LaidOutEntry& e : entries) {
            long sectors = clusterSectors(e.size);
            if (e.isDirectory) {
                LaidDirectory sub;
                sub.isRoot = false;
                sub.firstSector = end;
                // The size is needed now, since the data of the entries after this one begins
                // behind it; what lies inside the subdirectory is laid when its turn in the queue
                // comes.
                sub.sectors = directorySectors(static_cast<long>(list(e.host).size()));
                sectors = sub.sectors;
                std::vector<std::string> parts = dir.parts;
                parts.push_back(e.name);
                queue.push_back({std::move(parts), e.host, std::move(sub)});
            }
            dir.at.laid.push_back({e.name, end});
            end += sectors;
        }
        if (dir.parts == target) found = std::move(dir.at);
    }
    return found;
}

}  // namespace

// 16 slots in use need 2 sectors, the end mark being in the second; a chain shorter than that is
// read to its end.
std::vector<long> searchedSectors(const std::vector<long>& chain, long slots) {
    auto count = std::min(chain.size(), static_cast<std::size_t>(1 + slots / kSlotsPerSector));
    return std::vector<long>(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(count));
}

FilePlace placeOf(const FolderLister& list, const fs::path& diskette, const std::vector<std::string>& path) {
    FilePlace place;
    if (path.empty()) return place;
    std::vector<std::string> dirParts(path.begin(), path.end() - 1);
    long end = kFirstDataSector;
    auto dir = layOut(list, diskette, dirParts, false, end);
    if (!dir) return place;
    // A name not found leaves the index one past the last entry, which is the slot a new file
    // takes.
    std::size_t index = 0;
    while (index < dir->laid.size() && dir->laid[index].name != path.back()) ++index;
    place.entry = dir->slot(index);
    if (index < dir->laid.size()) {
        place.firstSector = dir->laid[index].firstSector;
    } else {
        // A new file: its data goes after all the rest.
        layOut(list, diskette, dirParts, true, end);
        place.firstSector = end;
    }
    // Capped at the directory's last sector: a new entry after 30 others gets slot 32, which would
    // be sector 2 of a directory that has just sectors 0 and 1.
    if (!dir->isRoot) place.entrySector = dir->firstSector + std::min(dir->sectors - 1, place.entry / kSlotsPerSector);
    return place;
}

std::vector<long> directorySectorsOf(const FolderLister& list, const fs::path& diskette,
                                     const std::vector<std::string>& dir) {
    long end = 0;
    auto laid = dir.empty() ? std::nullopt : layOut(list, diskette, dir, false, end);
    if (!laid) return {};
    std::vector<long> chain;
    for (long i = 0; i < laid->sectors; ++i) chain.push_back(laid->firstSector + i);
    return searchedSectors(chain, laid->entries + 2);
}

double transferEnd(DriveMotion& m, double now, long first, long count, bool write) {
    if (count <= 0) return now;
    // Returns before the motor is looked at, so a buffered read neither starts it nor keeps it
    // running longer.
    if (!write && count == 1 && first == m.bufferedSector) return now;
    double t = now;
    if (t >= m.motorUntil) {  // the motor is off: it starts, and the disk comes up to speed
        m.motorStart = t;
        t += kSpinUpSeconds;
    }
    // A host folder can hold more than a diskette, so a place past the end is brought back to the
    // last sector, 719, and the count is cut to fit.
    first = std::clamp(first, 0L, kTotalSectors - 1);
    count = std::min(count, kTotalSectors - first);
    for (long lsn = first, end = first + count; lsn < end;) {
        int cylinder = static_cast<int>(lsn / kSectorsPerCylinder);
        if (cylinder != m.cylinder) {
            t += std::abs(cylinder - m.cylinder) * kStepSeconds + kSettleSeconds;
            m.cylinder = cylinder;
        }
        long sector = lsn % kSectorsPerTrack;
        long run = std::min(end - lsn, kSectorsPerTrack - sector);
        // Wait for the first sector of the run to come under the head, then
        // let the run pass: a whole track takes one revolution.
        double phase = std::fmod(t - m.motorStart, kRevolutionSeconds);
        // After a cold start with no head step the phase is 0.5 mod 0.2 = 0.1, so sector 0 comes
        // round 0.1 seconds later. Adding a revolution keeps the difference from going negative.
        double wait =
            std::fmod(static_cast<double>(sector) * kSectorSeconds - phase + kRevolutionSeconds, kRevolutionSeconds);
        // Rounding can turn no wait at all into almost a full revolution, which would charge 0.2
        // seconds too much between adjoining tracks.
        if (wait > kRevolutionSeconds - 1e-9) wait = 0;
        t += wait + static_cast<double>(run) * kSectorSeconds;
        lsn += run;
    }
    m.bufferedSector = first + count - 1;
    m.motorUntil = t + kMotorOffSeconds;
    return t;
}

void DisketteTiming::transfer(long first, long count, bool write) {
    // The destructor puts the light out even when the sleep throws.
    struct Light {
        bool& on;
        explicit Light(bool& l) : on(l) { on = true; }
        ~Light() { on = false; }
    } light(light_);
    writing_ = write;
    // The motion advances for a fast drive too; just the sleep is left out.
    double end = transferEnd(motion_, host_.now(), first, count, write);
    if (!fast_) host_.sleepUntil(end);
}

void DisketteTiming::searchDirectory(long entries) {
    long sectors = std::min(kDirectorySectors, 1 + entries / kEntriesPerSector);
    transfer(kDirectorySector, sectors, false);
}

void DisketteTiming::searchDirectory(const std::vector<long>& sectors) {
    // Each run of adjacent sectors in one transfer.
    for (std::size_t i = 0; i < sectors.size();) {
        std::size_t run = 1;
        while (i + run < sectors.size() && sectors[i + run] == sectors[i] + static_cast<long>(run)) ++run;
        transfer(sectors[i], static_cast<long>(run), false);
        i += run;
    }
}

void DisketteTiming::readFile(FilePlace place, std::uintmax_t from, std::uintmax_t bytes) {
    // Without this, zero bytes from byte 600 would still count as one sector, as the end is
    // rounded up and the start down.
    if (bytes == 0) return;
    long first = place.firstSector + static_cast<long>(from / kSectorBytes);
    long last = place.firstSector + sectorsFor(from + bytes);
    transfer(first, last - first, false);
}

void DisketteTiming::writeFile(FilePlace place, std::uintmax_t bytes) {
    // An empty file moves no data sectors, but its entry and the FATs are still written.
    transfer(place.firstSector, sectorsFor(bytes), true);
    updateDirectory(place);
}

void DisketteTiming::updateDirectory(FilePlace place) {
    long entrySector = place.entrySector >= 0
                           ? place.entrySector
                           : kDirectorySector + std::min(kDirectorySectors - 1, place.entry / kEntriesPerSector);
    transfer(entrySector, 1, true);
    transfer(kFirstFatSector, kFatSectors, true);
}

}  // namespace mivo
