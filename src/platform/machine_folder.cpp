/*
 * Looks after the machine's folder on the host. prepare() creates the folder, drive C and the
 * diskette shelf, clears leftovers and puts missing built-in diskettes on the shelf, where each
 * diskette is a folder. The diskette in drive A is kept as a name in a small file that
 * setDisketteInA writes and disketteInA reads.
 */
#include "platform/machine_folder.h"

#include <algorithm>
#include <fstream>

#include "platform/atomic_file.h"

namespace fs = std::filesystem;

namespace mivo {

bool MachineFolder::prepare(const std::vector<DisketteImage>& builtins,
                            const std::string& firstDiskette, std::string& error) {
    std::error_code ec;
    // Asked before the loop below creates the root: only a new machine gets the first diskette,
    // and a later start keeps the one recorded.
    bool isNew = !fs::exists(root_, ec);
    if (!isNew && !fs::is_directory(root_, ec)) {
        error = "machine folder " + root_.string() + " is not a folder";
        return false;
    }
    for (const fs::path& p : {root_, driveC(), shelf()}) {
        if (fs::is_directory(p, ec)) continue;
        if (!fs::create_directories(p, ec) || ec) {
            error = "cannot create " + p.string() + ": " + ec.message();
            return false;
        }
    }
    // A replacement killed half-way leaves its hidden temporary file behind.
    for (const char* name : {".marker.", ".drive-a.", ".printer.txt."}) {
        for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
            std::string f = it->path().filename().string();
            // Only the prefix with exactly six more characters matches: .marker.a1B2c3 is removed,
            // .marker.old stays.
            if (f.rfind(name, 0) == 0 && f.size() == std::string(name).size() + 6) fs::remove(it->path(), ec);
        }
        ec.clear();
    }
    for (const auto& image : builtins) {
        if (fs::exists(shelf() / image.name, ec)) continue;
        if (!writeDiskette(image, error)) return false;
    }
    if (isNew && !firstDiskette.empty() && !setDisketteInA(firstDiskette, error)) return false;
    return true;
}

bool MachineFolder::writeDiskette(const DisketteImage& image, std::string& error) const {
    // The diskette is built in a staging folder and then renamed onto the
    // shelf, so that an interrupted first start never leaves half a diskette
    // there (the shelf skips names it already has).
    std::error_code ec;
    fs::path staging = root_ / ".new-diskette";
    // Clears what an interrupted build left, so that none of its files end up on this diskette.
    fs::remove_all(staging, ec);
    fs::path dir = shelf() / image.name;
    if (!fs::create_directories(staging, ec) || ec) {
        error = "cannot create " + staging.string() + ": " + ec.message();
        return false;
    }
    for (const auto& f : image.files) {
        fs::path p = staging / f.path;
        fs::create_directories(p.parent_path(), ec);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << f.content;
        out.close();
        // Tested after the close, because buffered bytes may reach the disk only then and a full
        // disk shows up late.
        if (!out) {
            error = "cannot write " + (dir / f.path).string();
            fs::remove_all(staging, ec);
            return false;
        }
    }
    fs::rename(staging, dir, ec);
    if (ec) {
        error = "cannot create " + dir.string() + ": " + ec.message();
        fs::remove_all(staging, ec);
        return false;
    }
    return true;
}

bool MachineFolder::shelfHas(const std::vector<std::string>& names) const {
    std::error_code ec;
    for (const auto& n : names)
        if (!fs::is_directory(shelf() / n, ec)) return false;
    return true;
}

std::string MachineFolder::disketteInA() const {
    std::string s;
    // A record that cannot be read counts as an empty drive.
    if (!readHostFile(driveAFile(), s)) return {};
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

bool MachineFolder::setDisketteInA(const std::string& name, std::string& error) {
    // An empty name leaves an empty file, which reads back as no diskette. The newline is trimmed
    // again by disketteInA.
    return writeFileAtomically(driveAFile(), name.empty() ? std::string() : name + "\n", error);
}

fs::path MachineFolder::disketteFolder(const std::string& nameOrPath) const {
    // A slash marks a host path, used as it is: "./dos" is taken from the current folder, "dos"
    // from the shelf.
    if (nameOrPath.find('/') != std::string::npos) return fs::path(nameOrPath);
    return shelf() / nameOrPath;
}

std::vector<std::string> MachineFolder::shelfNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(shelf(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) names.push_back(it->path().filename().string());
    // The host lists a folder in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string MachineFolder::freshShelfName(const std::string& stem) const {
    std::error_code ec;
    // Takes the lowest free number: with disk1 and disk3 on the shelf, the stem "disk" gives
    // disk2. The name is not reserved, so a second call before it is used returns the same one.
    for (int i = 1;; ++i) {
        std::string name = stem + std::to_string(i);
        if (!fs::exists(shelf() / name, ec)) return name;
    }
}

}  // namespace mivo
