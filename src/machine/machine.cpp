#include "machine/machine.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "devices/atomic_file.h"

namespace mivo {

Machine::Machine(Host& frontEnd, MachineFolder machineFolder)
    : host(frontEnd), folder(std::move(machineFolder)), marker(folder.markerFile()) {
    for (Drive* d : {&driveA, &driveC}) d->onHostFailure([this](const std::string& what) { host.notice(*this, what); });
    driveA.setTiming(&driveATiming);
}

Drive* Machine::drive(char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'A': return &driveA;
        case 'C': return &driveC;
        default: return nullptr;
    }
}

void Machine::saveDiskettes() {
    for (Drive* d : {&driveA, &driveC}) d->saveChangesQuietly();
    // What DOS wrote since the last wait reaches the disk before the next.
    if (std::string failed = flushOwedReplacements(); !failed.empty()) host.notice(*this, failed);
}

void Machine::waitForKeys(WaitIdiom idiom) {
    saveDiskettes();
    host.waitForKeys(*this, idiom);
}

void Machine::beep() {
    double t = host.now();
    if (t < toneEnd_) {
        host.sleepUntil(toneEnd_);
        t = toneEnd_;
    }
    toneEnd_ = t + kToneSeconds;
    trace("@beep");
    host.tone(*this);
}

namespace {

// A shelf name is one entry directly on the shelf.
bool isShelfName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string shelfList(const MachineFolder& folder) {
    std::string list;
    for (const auto& n : folder.shelfNames()) list += (list.empty() ? "" : ", ") + n;
    return list.empty() ? "the shelf is empty" : "the shelf holds " + list;
}

// `inner` is `outer` or lies inside it (both as the host resolves them).
bool isWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty() && std::next(o) == outer.end()) break;  // a trailing '/'
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

}  // namespace

bool Machine::driveFolderAllowed(const std::filesystem::path& hostFolder, std::string& error, char letter) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto root = fs::weakly_canonical(fs::absolute(folder.root(), ec), ec);
    if (ec) return true;
    auto drive = fs::weakly_canonical(fs::absolute(hostFolder, ec), ec);
    if (ec) return true;
    if (!drive.has_filename() && drive.has_relative_path()) drive = drive.parent_path();  // "dos/"
    if (isWithin(root, drive)) {
        error = hostFolder.string() + " is or holds the machine folder: no drive may be mapped to it";
        return false;
    }
    if (!isWithin(drive, root)) return true;
    // Inside the machine folder only a diskette on its shelf goes into a
    // drive (and the machine's own C/ into C:): FORMAT on the shelf itself,
    // say, would erase every diskette on it.
    auto same = [&](const fs::path& p) {
        std::error_code e;
        return fs::weakly_canonical(fs::absolute(p, e), e) == drive && !e;
    };
    if (letter == 'C' && same(folder.driveC())) return true;
    // A shelf name is never a link (the shelf passes over those), so its
    // diskette lies in the shelf's own real folder, found once.
    std::error_code e;
    const fs::path shelf = fs::weakly_canonical(fs::absolute(folder.shelf(), e), e);
    if (!e && drive.parent_path() == shelf)
        for (const std::string& name : folder.shelfNames())
            if (shelf / folder.disketteMedia(name).filename() == drive) return true;
    error = hostFolder.string() + " is inside the machine folder " + folder.root().string() +
            " and is not a diskette on its shelf: no drive may be mapped to it";
    return false;
}

bool diskettePathUsable(const std::filesystem::path& path, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = path.string() + (errno == ENOENT || errno == ENOTDIR ? std::string(" does not exist")
                                                                     : ": " + std::string(std::strerror(errno)));
        return false;
    }
    if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) return true;
    const char* what = S_ISFIFO(st.st_mode)                         ? "a FIFO"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                       : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                    : "not a file";
    error = path.string() + " is " + what + ", not a folder or a diskette image";
    return false;
}

bool Machine::insertDiskette(const std::string& nameOrPath, std::string& error) {
    auto record = [&](const std::string& name) {
        if (folder.setDisketteInA(name, error)) return true;
        error = "cannot record drive A: in " + folder.driveAFile().string() + " (" + error + "); drive A: is as it was";
        return false;
    };
    if (nameOrPath.find('/') != std::string::npos) {
        // A folder of the user's: put in for this session; drive-a records no
        // diskette, since it only ever names one on the shelf.
        if (!diskettePathUsable(nameOrPath, error) || !driveFolderAllowed(nameOrPath, error)) return false;
        if (!driveA.insertDiskette(nameOrPath, error)) return false;
        if (!record("")) {
            mountRecordedDiskette();
            return false;
        }
        driveAFixed = false;
        disketteName_ = nameOrPath;
        return true;
    }
    if (!nameOrPath.empty()) {
        if (!isShelfName(nameOrPath)) {
            error = "\"" + nameOrPath + "\" is not a diskette name; " + shelfList(folder);
            return false;
        }
        if (!folder.shelfHas({nameOrPath})) {
            error = "no such diskette " + nameOrPath + "; " + shelfList(folder);
            return false;
        }
        if (!driveFolderAllowed(folder.disketteMedia(nameOrPath), error)) return false;
    }
    if (!nameOrPath.empty() && folder.shelfIsImage(nameOrPath)) {
        // An image is taken (locked) first: one another mivo has stays out.
        if (!driveA.insertDiskette(folder.disketteMedia(nameOrPath), error)) return false;
    }
    if (!record(nameOrPath)) return false;
    driveAFixed = false;
    mountRecordedDiskette();
    return true;
}

void Machine::mountRecordedDiskette() {
    if (driveAFixed) return;
    std::string name = folder.disketteInA();
    std::string error;
    if (!name.empty() && (!isShelfName(name) || !driveFolderAllowed(folder.disketteMedia(name), error))) {
        host.notice(*this, "drive-a names \"" + name + "\", which is not a diskette on the shelf: drive A: is empty");
        name.clear();
    }
    disketteName_ = name;
    if (disketteName_.empty()) {
        driveA.eject();
    } else if (!driveA.insertDiskette(folder.disketteMedia(disketteName_), error)) {
        host.notice(*this, "drive A: is empty: " + error);
        disketteName_.clear();
        driveA.eject();
    }
}

}  // namespace mivo
