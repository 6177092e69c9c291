/*
 * Carries out file operations on an image string by combining path parsing, directory lookups and
 * FAT chain handling. A path is split into packed names, walked from the root to its parent
 * directory, and its last component looked up there; the result feeds both the reading and the
 * changing methods. Readers work directly on bytes_, while changers do their whole job inside
 * transact, on a copy that replaces bytes_ at the end. Inside such a change, a thrown ImageError
 * is enough to undo the FAT, directory and data writes made so far.
 */
#include "drives/disk_image/fat_image.h"

#include <algorithm>
#include <optional>

#include "drives/disk_image/boot_sector.h"
#include "drives/disk_image/directory.h"
#include "drives/disk_image/fat12_geometry.h"
#include "drives/disk_image/fat_table.h"
#include "drives/disk_image/le_bytes.h"
#include "drives/disk_image/volume_check.h"

namespace mivo::disk_image {
namespace {

struct ParsedPath {
    std::vector<ShortName> parts;
    std::string text;  // "\SUB\FILE.TXT", for errors
};

// Slashes at either end are dropped, so "\SUB\FILE.TXT\" yields the parts SUB and FILE.TXT. The
// text is rebuilt from the packed names, while an invalid part is reported with the path as the
// caller gave it.
ParsedPath parsePath(std::string_view path) {
    ParsedPath out;
    std::size_t begin = path.find_first_not_of("\\/");
    std::size_t end = path.find_last_not_of("\\/");
    // An empty path and one made of slashes both mean the root, which has no parts. This must come
    // before substr, which throws when its start is npos.
    if (begin == std::string_view::npos) {
        out.text = "\\";
        return out;
    }
    std::string_view rest = path.substr(begin, end - begin + 1);
    while (true) {
        std::size_t cut = rest.find_first_of("\\/");
        std::string_view part = rest.substr(0, cut);
        std::optional<ShortName> name = packName(part);
        if (!name) throw ImageError(ImageErrc::InvalidName, std::string(path));
        out.parts.push_back(*name);
        out.text += "\\" + unpackName(*name);
        if (cut == std::string_view::npos) break;
        rest = rest.substr(cut + 1);
    }
    return out;
}

// Follows the first `depth` parts from the root. Pass parts.size() to open the directory the path
// names, or one less to open its parent. A part that is missing and a part that is a file both
// give PathNotFound.
Directory walkTo(const std::string& image, const ParsedPath& path, std::size_t depth) {
    Directory dir = openDirectory(image, kRootCluster, path.text);
    for (std::size_t i = 0; i < depth; ++i) {
        Entry e;
        if (!findEntry(image, dir, path.parts[i], e) || !(e.record.attributes & kAttrDirectory))
            throw ImageError(ImageErrc::PathNotFound, path.text);
        // Cluster 0 stands for the root, so following such an entry would silently go back to the
        // top of the tree.
        if (e.record.cluster == kRootCluster) throw ImageError(ImageErrc::EntryPastEnd, path.text);
        dir = openDirectory(image, e.record.cluster, path.text);
    }
    return dir;
}

// A path's last component in its parent directory.
struct Target {
    std::string where;
    Directory parent;
    ShortName name{};
    bool exists = false;
    Entry entry;
    // A byte offset into the image, whereas entry.index is a position in the directory's slot
    // list. Like isDirectory(), it reads `entry`, so check `exists` first.
    std::size_t slot() const { return parent.slots[entry.index]; }
    bool isDirectory() const { return (entry.record.attributes & kAttrDirectory) != 0; }
};

// A missing last component is no error here: it comes back as exists == false, which lets
// writeFile and makeDirectory create it. A missing directory on the way throws.
Target locate(const std::string& image, std::string_view path) {
    ParsedPath parsed = parsePath(path);
    // The root has no parent and no entry of its own; without this test parts.size() - 1 would
    // wrap around.
    if (parsed.parts.empty()) throw ImageError(ImageErrc::InvalidName, parsed.text);
    Target t;
    t.where = parsed.text;
    t.parent = walkTo(image, parsed, parsed.parts.size() - 1);
    t.name = parsed.parts.back();
    t.exists = findEntry(image, t.parent, t.name, t.entry);
    return t;
}

DirEntryInfo infoOf(const DirRecord& r) { return {unpackName(r.name), r.attributes, r.size, r.date, r.time}; }

std::vector<std::uint16_t> chainOf(const std::string& image, const DirRecord& r, const std::string& where) {
    // An empty file owns no clusters and records 0, which clusterChain would reject as
    // EntryPastEnd.
    if (r.cluster == 0) return {};
    return clusterChain(image, r.cluster, where);
}

void zeroCluster(std::string& image, std::uint16_t cluster) {
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(clusterOffset(cluster)), kClusterBytes, '\0');
}

}  // namespace

// `change` must touch the string it is given and not bytes_, and must not start another transact,
// since both would share scratch_. If it throws, the swap is skipped. A plain return, even an
// early one, still commits whatever was written.
template <class Change>
void FatImage::transact(Change change) {
    scratch_.assign(bytes_);
    change(scratch_);
    bytes_.swap(scratch_);
}

FatImage FatImage::blank() {
    std::string image(kImageBytes, '\0');
    writeBootSector(image);
    writeEmptyFats(image);
    return FatImage(std::move(image));
}

// The check runs before the object is built, so damaged bytes throw and no FatImage is made from
// them.
FatImage FatImage::fromBytes(std::string bytes) {
    checkVolume(bytes);
    return FatImage(std::move(bytes));
}

std::vector<DirEntryInfo> FatImage::list(std::string_view dirPath) const {
    ParsedPath parsed = parsePath(dirPath);
    Directory dir = walkTo(bytes_, parsed, parsed.parts.size());
    std::vector<DirEntryInfo> out;
    for (const Entry& e : usedEntries(bytes_, dir))
        if (isListed(e.record)) out.push_back(infoOf(e.record));
    return out;
}

// A missing last component gives nullopt, but a missing directory on the way throws PathNotFound
// out of locate. The root is sorted out first because locate refuses it.
std::optional<DirEntryInfo> FatImage::find(std::string_view path) const {
    ParsedPath parsed = parsePath(path);
    if (parsed.parts.empty()) return std::nullopt;
    Target t = locate(bytes_, path);
    if (!t.exists) return std::nullopt;
    return infoOf(t.entry.record);
}

std::string FatImage::readFile(std::string_view path) const {
    Target t = locate(bytes_, path);
    if (!t.exists) throw ImageError(ImageErrc::FileNotFound, t.where);
    if (t.isDirectory()) throw ImageError(ImageErrc::NotAFile, t.where);
    const DirRecord& r = t.entry.record;
    std::vector<std::uint16_t> chain = chainOf(bytes_, r, t.where);
    // A chain too short for the recorded size would otherwise return truncated content without any
    // error.
    if (r.size > chain.size() * kClusterBytes) throw ImageError(ImageErrc::SizeMismatch, t.where);
    std::string out;
    out.reserve(r.size);
    for (std::uint16_t c : chain) {
        // The last cluster is usually only partly used: a 1,500-byte file takes 1,024 bytes from
        // its first cluster and 476 from its second.
        std::size_t take = std::min<std::size_t>(kClusterBytes, r.size - out.size());
        out.append(bytes_, clusterOffset(c), take);
    }
    return out;
}

std::optional<FatImage::Place> FatImage::placeOf(std::string_view path) const {
    Target t;
    try {
        t = locate(bytes_, path);
    } catch (const ImageError& e) {
        // Only a missing directory means "no place"; damage or an invalid name still reaches the
        // caller.
        if (e.code() == ImageErrc::PathNotFound) return std::nullopt;
        throw;
    }
    Place place;
    if (t.parent.cluster != kRootCluster) place.directory = clusterChain(bytes_, t.parent.cluster, t.where);
    if (t.exists) {
        place.slot = t.entry.index;
        place.cluster = t.entry.record.cluster;
        return place;
    }
    place.slot = usedEntries(bytes_, t.parent).size();
    // Searches from the lowest cluster up, as allocateChain does. On a full disk the cluster stays
    // 0.
    for (std::uint16_t c = kFirstCluster; c <= kLastCluster; ++c) {
        if (fatEntry(bytes_, c) == kFreeCluster) {
            place.cluster = c;
            break;
        }
    }
    return place;
}

std::optional<FatImage::Extent> FatImage::directoryExtent(std::string_view dirPath) const {
    ParsedPath parsed = parsePath(dirPath);
    // The root lies in a fixed area outside the data clusters, so it has no chain to report.
    if (parsed.parts.empty()) return std::nullopt;
    Directory dir;
    try {
        dir = walkTo(bytes_, parsed, parsed.parts.size());
    } catch (const ImageError& e) {
        if (e.code() == ImageErrc::PathNotFound) return std::nullopt;
        throw;
    }
    Extent extent;
    extent.clusters = clusterChain(bytes_, dir.cluster, parsed.text);
    // Deleted slots are counted too, since only the end mark or the last slot stops the loop. With
    // ".", ".." and one file before the mark, the result is 3.
    while (extent.slotsBeforeEnd < dir.slots.size() && byteAt(bytes_, dir.slots[extent.slotsBeforeEnd]) != kEndMark)
        ++extent.slotsBeforeEnd;
    return extent;
}

std::size_t FatImage::freeRootSlots() const {
    std::size_t free = 0;
    for (std::size_t i = 0; i < kRootEntries; ++i) {
        auto first = static_cast<std::uint8_t>(bytes_[kRootOffset + i * kEntryBytes]);
        if (first == kEndMark || first == kDeletedMark) ++free;
    }
    return free;
}

// A blank diskette gives 354 * 1,024 = 362,496.
std::uint32_t FatImage::freeBytes() const { return std::uint32_t{freeClusterCount(bytes_)} * kClusterBytes; }

namespace {

// The root's volume label entry, if it has one.
std::optional<Entry> labelEntry(const std::string& image, const Directory& root) {
    for (const Entry& e : usedEntries(image, root))
        if ((e.record.attributes & kAttrVolume) && !(e.record.attributes & kAttrDirectory)) return e;
    return std::nullopt;
}

}  // namespace

std::string FatImage::volumeLabel() const {
    auto entry = labelEntry(bytes_, openDirectory(bytes_, kRootCluster, "\\"));
    if (!entry) return {};
    std::string label(entry->record.name.begin(), entry->record.name.end());
    // For a name of nothing but spaces find_last_not_of returns npos, and npos + 1 is 0, so the
    // whole label is erased.
    label.erase(label.find_last_not_of(' ') + 1);
    return label;
}

// The label is kept in two places, the boot sector and a root entry, and both change in one
// transaction. If no root slot can be had for a new label, the boot sector's copy is rolled back
// as well.
void FatImage::setVolumeLabel(std::string_view label) {
    transact([&](std::string& image) {
        Directory root = openDirectory(image, kRootCluster, "\\");
        std::optional<Entry> old = labelEntry(image, root);
        writeBootLabel(image, label);
        if (label.empty()) {
            if (old) freeSlot(image, root, old->index);
            return;
        }
        DirRecord r;
        r.name.fill(' ');
        // The name field has a fixed length: a short label keeps the spaces filled in above, a
        // longer one is cut.
        std::copy_n(label.begin(), std::min(label.size(), r.name.size()), r.name.begin());
        r.attributes = kAttrVolume;
        r.time = kNewEntryTime;
        r.date = kNewEntryDate;
        // Reusing the old entry's slot keeps the root from gaining a second label.
        writeRecord(image, old ? root.slots[old->index] : takeFreeSlot(image, root, "\\", r), r);
    });
}

void FatImage::writeFile(std::string_view path, std::string_view content) {
    transact([&](std::string& image) {
        Target t = locate(image, path);
        // Comes before the size is narrowed to 32 bits, and spares the work for content that even
        // an empty disk could not hold.
        if (content.size() > kDataBytes) throw ImageError(ImageErrc::DiskFull, t.where);
        std::size_t at;
        if (t.exists) {
            if (t.isDirectory()) throw ImageError(ImageErrc::NotAFile, t.where);
            if (t.entry.record.attributes & kAttrReadOnly) throw ImageError(ImageErrc::ReadOnlyFile, t.where);
            // Freed before the new chain is allocated, so a replacement can use the old file's
            // clusters and succeed on an otherwise full disk. If it still does not fit, the old
            // content survives in bytes_.
            freeChain(image, chainOf(image, t.entry.record, t.where));
            at = t.slot();
        } else {
            DirRecord becoming;
            becoming.name = t.name;
            becoming.attributes = kAttrArchive;
            at = takeFreeSlot(image, t.parent, t.where, becoming);
        }
        // Built afresh, so a replaced file loses its hidden and system bits and its old date.
        DirRecord r;
        r.name = t.name;
        r.attributes = kAttrArchive;
        r.time = kNewEntryTime;
        r.date = kNewEntryDate;
        r.size = static_cast<std::uint32_t>(content.size());
        // Rounds up to whole clusters: 1,025 bytes need 2, and 0 bytes need none. The test below
        // matters because front() on an empty chain is undefined.
        std::size_t need = (content.size() + kClusterBytes - 1) / kClusterBytes;
        if (need > 0) {
            std::vector<std::uint16_t> chain = allocateChain(image, need, t.where);
            r.cluster = chain.front();
            for (std::size_t i = 0; i < chain.size(); ++i) {
                // Clears the cluster first, so the space after the last piece holds zeros instead
                // of a deleted file's bytes.
                zeroCluster(image, chain[i]);
                std::string_view piece = content.substr(i * kClusterBytes, kClusterBytes);
                std::copy(piece.begin(), piece.end(),
                          image.begin() + static_cast<std::ptrdiff_t>(clusterOffset(chain[i])));
            }
        }
        writeRecord(image, at, r);
    });
}

void FatImage::removeFile(std::string_view path) {
    transact([&](std::string& image) {
        Target t = locate(image, path);
        if (!t.exists) throw ImageError(ImageErrc::FileNotFound, t.where);
        if (t.isDirectory()) throw ImageError(ImageErrc::NotAFile, t.where);
        if (t.entry.record.attributes & kAttrReadOnly) throw ImageError(ImageErrc::ReadOnlyFile, t.where);
        freeChain(image, chainOf(image, t.entry.record, t.where));
        freeSlot(image, t.parent, t.entry.index);
    });
}

void FatImage::setAttributes(std::string_view path, std::uint8_t attributes) {
    constexpr std::uint8_t kSettable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
    transact([&](std::string& image) {
        Target t = locate(image, path);
        if (!t.exists) throw ImageError(ImageErrc::FileNotFound, t.where);
        // Volume and directory bits come from the entry and the four settable ones from the
        // caller. Setting read-only on a directory turns 0x10 into 0x11. Writing the single
        // attribute byte, at offset 11 after the 8.3 name, leaves the other fields alone.
        auto kept = static_cast<std::uint8_t>(t.entry.record.attributes & ~kSettable);
        putByte(image, t.slot() + 11, kept | (attributes & kSettable));
    });
}

void FatImage::rename(std::string_view path, std::string_view newName) {
    transact([&](std::string& image) {
        Target t = locate(image, path);
        if (!t.exists) throw ImageError(ImageErrc::FileNotFound, t.where);
        std::optional<ShortName> name = packName(newName);
        if (!name) throw ImageError(ImageErrc::InvalidName, std::string(newName));
        // Without this, the search below would find the entry itself and report AlreadyExists.
        if (*name == t.name) return;
        Entry other;
        if (findEntry(image, t.parent, *name, other)) throw ImageError(ImageErrc::AlreadyExists, unpackName(*name));
        // Starts from the old record, so attributes, size, stamp and first cluster carry over and
        // the data stays where it is.
        DirRecord r = t.entry.record;
        r.name = *name;
        writeRecord(image, t.slot(), r);
        dropLongName(image, t.parent, t.entry.index);
    });
}

void FatImage::makeDirectory(std::string_view path) {
    transact([&](std::string& image) {
        Target t = locate(image, path);
        if (t.exists) throw ImageError(ImageErrc::AlreadyExists, t.where);
        DirRecord becoming;
        becoming.name = t.name;
        becoming.attributes = kAttrDirectory;
        std::size_t at = takeFreeSlot(image, t.parent, t.where, becoming);
        std::uint16_t cluster = allocateChain(image, 1, t.where).front();
        // FAT takes a zero first byte as the end of a directory, so clearing the cluster ends the
        // list right after the two entries written next.
        zeroCluster(image, cluster);
        DirRecord dot;
        dot.name.fill(' ');
        dot.name[0] = '.';
        dot.attributes = kAttrDirectory;
        dot.date = kNewEntryDate;
        dot.time = kNewEntryTime;
        dot.cluster = cluster;
        writeRecord(image, clusterOffset(cluster), dot);
        DirRecord dotdot = dot;
        dotdot.name[1] = '.';
        // The parent's first cluster, or 0 when the parent is the root.
        dotdot.cluster = t.parent.cluster;
        writeRecord(image, clusterOffset(cluster) + kEntryBytes, dotdot);
        // The entry in the parent shares the attributes, stamp and cluster of ".", and differs
        // just in its name.
        DirRecord r = dot;
        r.name = t.name;
        writeRecord(image, at, r);
    });
}

void FatImage::removeDirectory(std::string_view path) {
    transact([&](std::string& image) {
        Target t = locate(image, path);
        if (!t.exists) throw ImageError(ImageErrc::PathNotFound, t.where);
        if (!t.isDirectory()) throw ImageError(ImageErrc::NotADirectory, t.where);
        // Must come before the directory is opened: cluster 0 would open the root, and its entries
        // would be judged instead.
        if (t.entry.record.cluster == kRootCluster) throw ImageError(ImageErrc::EntryPastEnd, t.where);
        Directory dir = openDirectory(image, t.entry.record.cluster, t.where);
        // "." and ".." are not listed entries, so they do not make a directory count as full.
        for (const Entry& e : usedEntries(image, dir))
            if (isListed(e.record)) throw ImageError(ImageErrc::DirectoryNotEmpty, t.where);
        freeChain(image, clusterChain(image, t.entry.record.cluster, t.where));
        freeSlot(image, t.parent, t.entry.index);
    });
}

}  // namespace mivo::disk_image
