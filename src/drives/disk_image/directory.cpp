#include "drives/disk_image/directory.h"

#include <algorithm>

#include "drives/disk_image/fat12_geometry.h"
#include "drives/disk_image/fat_table.h"
#include "drives/disk_image/image_error.h"
#include "drives/disk_image/le_bytes.h"
#include "drives/disk_image/volume_check.h"

namespace mivo::disk_image {
namespace {

constexpr std::size_t kSlotsPerCluster = kClusterBytes / kEntryBytes;

void zeroBytes(std::string& image, std::size_t at, std::size_t count) {
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at), count, '\0');
}

// The end mark's slot `taken` is about to hold a new entry, which uncovers
// the slots after it up to the next end mark. Whatever another tool left past
// the mark stays as it was (its clusters are still its own, as other FAT
// tools see them) as far as the volume still checks out with it uncovered; at
// the first slot that would not (not a sound entry: a wild cluster, a chain
// another file holds, a name taken, the new entry's own name among them), a
// new end mark keeps the rest hidden.
void keepSoundPastTheMark(std::string& image, const Directory& dir, std::size_t taken, const DirRecord& becoming) {
    std::size_t end = taken + 1;
    while (end < dir.slots.size() && byteAt(image, dir.slots[end]) != kEndMark) ++end;
    if (end == taken + 1) return;
    std::string trial = image;
    // The new entry's name and kind stand for it while checking (no clusters
    // yet: a directory is checked as an empty file of its name).
    DirRecord standIn;
    standIn.name = becoming.name;
    standIn.attributes = becoming.attributes & kAttrDirectory ? kAttrArchive : becoming.attributes;
    writeRecord(trial, dir.slots[taken], standIn);
    for (std::size_t mark = end; mark > taken; --mark) {
        if (mark < end) putByte(trial, dir.slots[mark], kEndMark);
        try {
            checkVolume(trial);
        } catch (const ImageError&) {
            continue;
        }
        if (mark < end) putByte(image, dir.slots[mark], kEndMark);
        return;
    }
}

}  // namespace

Directory openDirectory(const std::string& image, std::uint16_t cluster, const std::string& where) {
    Directory dir;
    dir.cluster = cluster;
    if (cluster == kRootCluster) {
        for (std::size_t i = 0; i < kRootEntries; ++i) dir.slots.push_back(kRootOffset + i * kEntryBytes);
        return dir;
    }
    for (std::uint16_t c : clusterChain(image, cluster, where))
        for (std::size_t i = 0; i < kSlotsPerCluster; ++i) dir.slots.push_back(clusterOffset(c) + i * kEntryBytes);
    return dir;
}

std::vector<Entry> usedEntries(const std::string& image, const Directory& dir) {
    std::vector<Entry> out;
    for (std::size_t i = 0; i < dir.slots.size(); ++i) {
        std::uint8_t first = byteAt(image, dir.slots[i]);
        if (first == kEndMark) break;
        if (first == kDeletedMark) continue;
        DirRecord r = readRecord(image, dir.slots[i]);
        if (r.attributes == kAttrLongName) continue;
        out.push_back({i, r});
    }
    return out;
}

bool isListed(const DirRecord& record) {
    if ((record.attributes & kAttrVolume) && !(record.attributes & kAttrDirectory)) return false;
    return !isDotEntry(record.name);
}

bool findEntry(const std::string& image, const Directory& dir, const ShortName& name, Entry& found) {
    for (const Entry& e : usedEntries(image, dir)) {
        if (isListed(e.record) && foldedName(e.record.name) == name) {
            found = e;
            return true;
        }
    }
    return false;
}

std::size_t takeFreeSlot(std::string& image, Directory& dir, const std::string& where, const DirRecord& becoming) {
    for (std::size_t i = 0; i < dir.slots.size(); ++i) {
        std::uint8_t first = byteAt(image, dir.slots[i]);
        if (first == kDeletedMark) return dir.slots[i];
        if (first == kEndMark) {
            keepSoundPastTheMark(image, dir, i, becoming);
            return dir.slots[i];
        }
    }
    if (dir.cluster == kRootCluster) throw ImageError(ImageErrc::RootFull, where);
    std::vector<std::uint16_t> chain = clusterChain(image, dir.cluster, where);
    std::uint16_t added = allocateChain(image, 1, where).front();
    setFatEntry(image, chain.back(), added);
    zeroBytes(image, clusterOffset(added), kClusterBytes);
    std::size_t first = dir.slots.size();
    for (std::size_t i = 0; i < kSlotsPerCluster; ++i) dir.slots.push_back(clusterOffset(added) + i * kEntryBytes);
    return dir.slots[first];
}

void freeSlot(std::string& image, const Directory& dir, std::size_t index) {
    putByte(image, dir.slots[index], kDeletedMark);
    dropLongName(image, dir, index);
}

void dropLongName(std::string& image, const Directory& dir, std::size_t index) {
    while (index > 0) {
        --index;
        std::size_t at = dir.slots[index];
        std::uint8_t first = byteAt(image, at);
        if (first == kDeletedMark || first == kEndMark || byteAt(image, at + 11) != kAttrLongName) break;
        putByte(image, at, kDeletedMark);
    }
}

}  // namespace mivo::disk_image
