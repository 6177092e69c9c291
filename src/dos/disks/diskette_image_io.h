// A whole diskette read into memory and written back: what DISKCOPY and
// FORMAT do to a diskette, through the drive (so faults and the write
// protection apply). The writing goes to a DisketteReplacement's drive, so the
// diskette changes whole.
#pragma once
#include <string>
#include <vector>

#include "platform/drive.h"

namespace mivo {

struct DisketteSnapshot {
    struct Entry {
        std::string path;  // "\OPTSET\OPTSET.BAT"
        bool isDirectory = false;
        std::string content;
        // The source's attribute bits; the system files are hidden, system
        // and read-only (attr::kSystemFile), even where the source keeps none.
        std::uint8_t attributes = attr::kArchive;
    };
    std::vector<Entry> entries;  // directories before what they hold
};

// Reads every file and directory of the drive that DOS reaches (a path of at
// most kLongestDosPath characters). Throws DiskError.
DisketteSnapshot readDiskette(Drive& d);

// Writes the snapshot's directories and files onto the drive. Throws DiskError.
void writeDiskette(Drive& d, const DisketteSnapshot& snapshot);

}  // namespace mivo
