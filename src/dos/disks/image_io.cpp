/*
 * Puts a whole diskette back from a snapshot held in memory. replaceDiskette has writeDiskette
 * fill the replacement's drive, and only the commit after it turns the result into the diskette,
 * so a throw on the way skips that step.
 */
#include "dos/disks/image_io.h"

#include "shelf/replacement.h"

namespace mivo {

void writeDiskette(Drive& d, const DisketteSnapshot& snapshot) {
    for (const auto& e : snapshot.entries) {
        if (e.isDirectory) {
            d.makeDirectory(e.path);
        } else {
            FileWriter w = d.openWrite(e.path);
            w.write(e.content);
            w.close();
        }
        if (e.keepsMoreThanArchive()) d.setAttributes(e.path, e.attributes);
    }
    // The label is compared first, so one that already matches costs no write.
    if (d.volumeLabel() != snapshot.volumeLabel) d.setVolumeLabel(snapshot.volumeLabel);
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
