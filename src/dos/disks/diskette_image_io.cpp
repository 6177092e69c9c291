#include "dos/disks/diskette_image_io.h"

#include "dos/disks/dos_path.h"

namespace mivo {
namespace {

void readDirectory(Drive& d, const std::string& dir, DisketteSnapshot& out, int depth) {
    for (const DosEntry& e : d.list(dir)) {
        std::string path = joinDosPath(dir, e.name);
        if (e.isDirectory) {
            out.entries.push_back({path, true, {}});
            if (depth < 8) readDirectory(d, path, out, depth + 1);
        } else {
            FileReader r = d.openRead(path);
            out.entries.push_back({path, false, r.readAll()});
            r.close();
        }
    }
}

void eraseDirectory(Drive& d, const std::string& dir, int depth) {
    for (const DosEntry& e : d.list(dir)) {
        std::string path = joinDosPath(dir, e.name);
        if (!e.isDirectory) {
            d.remove(path);
            continue;
        }
        if (depth < 8) eraseDirectory(d, path, depth + 1);
        d.removeDirectory(path);  // empty now, as far as DOS sees it
    }
}

}  // namespace

DisketteSnapshot readDiskette(Drive& d) {
    DisketteSnapshot s;
    readDirectory(d, "\\", s, 0);
    return s;
}

void eraseDiskette(Drive& d) {
    if (d.writeProtected()) throw DiskError{errkind::WriteProtected, FileOp::WriteOpen, d.letter(), "\\"};
    eraseDirectory(d, "\\", 0);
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
