#include "dos/disks/diskette_image_io.h"

#include "dos/disks/dos_path.h"

namespace mivo {
namespace {

// Everything DOS reaches: a path no longer than DOS takes, however deep.
void readDirectory(Drive& d, const std::string& dir, DisketteSnapshot& out) {
    for (const DosEntry& e : d.list(dir)) {
        std::string path = joinDosPath(dir, e.name);
        if (path.size() > kLongestDosPath) continue;
        if (e.isDirectory) {
            out.entries.push_back({path, true, {}});
            readDirectory(d, path, out);
        } else {
            FileReader r = d.openRead(path);
            out.entries.push_back({path, false, r.readAll()});
            r.close();
        }
    }
}

void eraseDirectory(Drive& d, const std::string& dir) {
    for (const DosEntry& e : d.list(dir)) {
        std::string path = joinDosPath(dir, e.name);
        if (!e.isDirectory) {
            d.remove(path);
            continue;
        }
        eraseDirectory(d, path);
        d.removeDirectory(path);  // empty now, as far as DOS sees it
    }
}

}  // namespace

DisketteSnapshot readDiskette(Drive& d) {
    DisketteSnapshot s;
    readDirectory(d, "\\", s);
    return s;
}

void eraseDiskette(Drive& d) {
    if (d.writeProtected()) throw DiskError{errkind::WriteProtected, FileOp::WriteOpen, d.letter(), "\\"};
    eraseDirectory(d, "\\");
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
    }
}

}  // namespace mivo
