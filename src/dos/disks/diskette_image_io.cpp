#include "dos/disks/diskette_image_io.h"

#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "platform/diskette_replacement.h"

namespace mivo {
namespace {

constexpr std::uint8_t kSpecialBits = attr::kReadOnly | attr::kHidden | attr::kSystem;

// Everything DOS reaches: a path no longer than DOS takes, however deep.
void readDirectory(Drive& d, const std::string& dir, DisketteSnapshot& out) {
    for (const DosEntry& e : d.list(dir)) {
        std::string path = joinDosPath(dir, e.name);
        if (path.size() > kLongestDosPath) continue;
        // The system files go as FORMAT /S writes them, even from a folder (which keeps no attributes).
        std::uint8_t attributes = isHiddenSystemFile(dir, e.name) ? attr::kSystemFile : e.attributes;
        if (e.isDirectory) {
            out.entries.push_back({path, true, {}, attributes});
            readDirectory(d, path, out);
        } else {
            FileReader r = d.openRead(path);
            out.entries.push_back({path, false, r.readAll(), attributes});
            r.close();
        }
    }
}

}  // namespace

DisketteSnapshot readDiskette(Drive& d) {
    DisketteSnapshot s;
    readDirectory(d, "\\", s);
    return s;
}

void writeDiskette(Drive& d, const DisketteSnapshot& snapshot) {
    for (const auto& e : snapshot.entries) {
        if (e.isDirectory) {
            d.makeDirectory(e.path);
        } else {
            FileWriter w = d.openWrite(e.path);
            w.write(e.content);
            w.close();
        }
        if (e.attributes & kSpecialBits) d.setAttributes(e.path, e.attributes);
    }
}

void replaceDiskette(Drive& d, const DisketteSnapshot& snapshot,
                     const std::function<void(const std::string& hostEntry)>& refused) {
    DisketteReplacement replacement(d);
    // What DOS does not see on the diskette is not DOS's to remove.
    std::string foreign = replacement.hostEntryLost();
    if (!foreign.empty()) {
        refused(foreign);
        throw DiskError{errkind::Media, FileOp::WriteOpen, d.letter(), "\\"};
    }
    writeDiskette(replacement.drive(), snapshot);
    replacement.commit();
}

}  // namespace mivo
