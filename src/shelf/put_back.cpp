#include "shelf/put_back.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include "devices/atomic_file.h"
#include "drives/disk_image/fat_image.h"
#include "drives/dos_name.h"
#include "drives/drive.h"
#include "shelf/replacement.h"  // firstEntryOutOfReach
#include "shelf/snapshot.h"

namespace fs = std::filesystem;
namespace di = mivo::disk_image;

namespace mivo {
namespace {

// A diskette as DOS sees it: each path ("\OPTSET\QSEL.EXE") with its bytes,
// nothing for a directory; and its volume label.
struct Tree {
    std::map<std::string, std::optional<std::string>> entries;
    std::string label;
    bool operator==(const Tree&) const = default;
};

Tree treeOf(const DisketteImage& image) {
    Tree t;
    for (const auto& f : image.files) {
        std::string path = "\\" + f.path;
        for (char& c : path)
            if (c == '/') c = '\\';
        for (auto slash = path.find('\\', 1); slash != std::string::npos; slash = path.find('\\', slash + 1))
            t.entries[path.substr(0, slash)] = std::nullopt;
        t.entries[path] = f.content;
    }
    return t;
}

void readImageDirectory(const di::FatImage& image, const std::string& dir, Tree& t) {
    for (const auto& e : image.list(dir)) {
        std::string path = (dir == "\\" ? dir : dir + "\\") + e.name;
        if (e.isDirectory()) {
            t.entries[path] = std::nullopt;
            readImageDirectory(image, path, t);
        } else {
            t.entries[path] = image.readFile(path);
        }
    }
}

// The shelf diskette at `media` as DOS sees it; nullopt when it cannot be read
// whole, or when it holds something DOS does not reach.
std::optional<Tree> treeAt(const fs::path& media) {
    std::error_code ec;
    Tree t;
    if (fs::is_directory(fs::symlink_status(media, ec))) {
        if (!firstEntryOutOfReach(media, kLongestDosPath).empty()) return std::nullopt;
        Drive d('A', nullptr);
        d.mount(media, std::nullopt);
        try {
            for (auto& e : readDiskette(d).entries)
                t.entries[e.path] = e.isDirectory ? std::nullopt : std::optional<std::string>(std::move(e.content));
        } catch (const DiskError&) {
            return std::nullopt;
        }
        return t;
    }
    if (!fs::is_regular_file(fs::symlink_status(media, ec))) return std::nullopt;
    // The file is read, never opened as a drive: one in drive A: stays locked there.
    std::string bytes, why;
    if (!readHostFile(media, bytes, why, 2 * kDisketteCapacity)) return std::nullopt;
    try {
        di::FatImage image = di::FatImage::fromBytes(std::move(bytes));
        t.label = image.volumeLabel();
        readImageDirectory(image, "\\", t);
    } catch (const di::ImageError&) {
        return std::nullopt;
    }
    return t;
}

// The first unused shelf name NAME-oldN for what `media` holds now.
fs::path asideFor(const MachineFolder& folder, const fs::path& media, const std::string& name, std::string& keptAs) {
    keptAs = folder.freshShelfName(name + "-old");
    return folder.shelf() / (media.extension() == ".img" && fs::is_regular_file(media) ? keptAs + ".img" : keptAs);
}

}  // namespace

bool shelfDisketteAsShipped(const MachineFolder& folder, const DisketteImage& original) {
    std::optional<Tree> now = treeAt(folder.disketteMedia(original.name));
    return now && *now == treeOf(original);
}

bool putBackDiskette(const MachineFolder& folder, const DisketteImage& original, std::string& keptAs,
                     std::string& error) {
    keptAs.clear();
    const fs::path media = folder.disketteMedia(original.name);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(media, ec))) {
        // Never replaced: renamed aside, under a name nothing holds.
        fs::path aside;
        int err = EEXIST;
        for (int attempt = 0; attempt < 5 && err == EEXIST; ++attempt) {
            aside = asideFor(folder, media, original.name, keptAs);
            err = renameToNewPath(media.c_str(), aside.c_str());
        }
        if (err != 0) {
            error = "cannot rename " + media.string() + " to keep it: " + std::strerror(err);
            keptAs.clear();
            return false;
        }
        if (!folder.writeDiskette(original, error)) {
            // The diskette that was there goes back under its own name.
            if (renameToNewPath(aside.c_str(), media.c_str()) == 0) keptAs.clear();
            return false;
        }
        return true;
    }
    return folder.writeDiskette(original, error);
}

}  // namespace mivo
