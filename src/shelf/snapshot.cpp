#include "shelf/snapshot.h"

#include "drives/boot_files.h"
#include "drives/dos_name.h"

namespace mivo {
namespace {

// Everything DOS reaches: a path no longer than DOS takes, however deep.
void readDirectory(Drive& d, const std::string& dir, DisketteSnapshot& out) {
    const bool root = dir == "\\";
    for (const DosEntry& e : d.list(dir)) {
        std::string path = (root ? dir : dir + "\\") + e.name;
        if (path.size() > kLongestDosPath) {
            if (out.leftOut.empty()) out.leftOut = path;
            continue;
        }
        // The system files go as FORMAT /S writes them, even from a folder (which keeps no attributes).
        std::uint8_t attributes = root && isBootFile(e.name) ? attr::kSystemFile : e.attributes;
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
    s.volumeLabel = d.volumeLabel();
    readDirectory(d, "\\", s);
    return s;
}

}  // namespace mivo
