// A whole diskette read into memory: every directory and file DOS reaches on
// it, with their bytes and attributes. DISKCOPY copies one, FORMAT /S writes
// the system files as one, and an export to an image is one written out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "drives/drive.h"

namespace mivo {

struct DisketteSnapshot {
    struct Entry {
        std::string path;  // "\OPTSET\OPTSET.BAT"
        bool isDirectory = false;
        std::string content;
        // The source's attribute bits; the system files are hidden, system
        // and read-only (attr::kSystemFile), even where the source keeps none.
        std::uint8_t attributes = attr::kArchive;
        // Read-only, hidden or system: bits a newly written entry lacks.
        bool keepsMoreThanArchive() const {
            return (attributes & (attr::kReadOnly | attr::kHidden | attr::kSystem)) != 0;
        }
    };
    std::vector<Entry> entries;  // directories before what they hold
    std::string volumeLabel;     // none on a folder diskette
    // The DOS path of the first entry left out, its path longer than DOS
    // takes; empty when DOS reached everything listed.
    std::string leftOut;
};

// Reads every file and directory of the drive that DOS reaches (a path of at
// most kLongestDosPath characters), and names the first it left out. Throws
// DiskError.
DisketteSnapshot readDiskette(Drive& d);

}  // namespace mivo
