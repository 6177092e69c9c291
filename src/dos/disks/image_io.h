// A whole diskette written back from memory: what DISKCOPY and FORMAT do to
// a diskette, through the drive (so faults and the write protection apply).
// The writing goes to a DisketteReplacement's drive, so the diskette changes
// whole.
#pragma once
#include <functional>
#include <string>

#include "drives/drive.h"
#include "shelf/snapshot.h"

namespace mivo {

// Writes the snapshot's directories and files onto the drive. Throws DiskError.
void writeDiskette(Drive& d, const DisketteSnapshot& snapshot);

// Makes the snapshot the whole diskette in `d` in one step: written through a
// DisketteReplacement, so a failure part-way leaves the old diskette whole.
// A host entry DOS does not see on a folder diskette would be lost with it:
// then `refused` is told its host path, nothing changes, and a media error is
// thrown. Throws DiskError.
void replaceDiskette(Drive& d, const DisketteSnapshot& snapshot,
                     const std::function<void(const std::string& hostEntry)>& refused);

}  // namespace mivo
