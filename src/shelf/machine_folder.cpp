#include "shelf/machine_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "devices/atomic_file.h"
#include "shelf/replacement.h"
#include "shelf/write_protect_tab.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

// The file type at `p`, links not followed (0: nothing there).
mode_t typeAt(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// A file power-on would delete from C/ (a regular file in it), or "".
std::string firstFileIn(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (typeAt(it->path()) == S_IFREG) return it->path().filename().string();
    return {};
}

}  // namespace

bool MachineFolder::checkLayout(bool isNew, bool powersOn, bool& takeOver, std::string& error) const {
    const std::string where = "machine folder " + root_.string();
    for (const auto& [p, what] : {std::pair{driveC(), "C"}, std::pair{shelf(), "diskettes"}}) {
        mode_t t = typeAt(p);
        if (t != 0 && t != S_IFDIR) {
            error = where + ": " + what + " is not a folder inside it (a link or a file); mivo will not use it";
            return false;
        }
    }
    // The machine's own files are read whole: a FIFO or a device there would
    // never end.
    for (const auto& [p, what] : {std::pair{markerFile(), "marker"}, std::pair{driveAFile(), "drive-a"},
                                  std::pair{printerFile(), "printer.txt"}}) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            error = where + ": " + what + " is not a regular file; mivo will not use it";
            return false;
        }
    }
    std::error_code ec;
    for (fs::directory_iterator it(shelf(), ec), end; !ec && it != end; it.increment(ec)) {
        if (typeAt(it->path()) == S_IFLNK) {
            error = where + ": diskette " + it->path().filename().string() +
                    " is a link, not a folder on the shelf; mivo will not use it";
            return false;
        }
    }
    takeOver = false;
    if (isNew || typeAt(markFile()) == S_IFREG) return true;
    std::string file = firstFileIn(driveC());
    if (file.empty()) {
        takeOver = true;
        return true;
    }
    // Power-on empties C/ and a run of VOMEM writes its files there: either
    // would change files mivo did not make.
    error = root_.string() + " was not set up by mivo as a machine folder, and " +
            (powersOn ? "power-on would delete" : "the installer would write over") + " the files in its C/ (" + file +
            ", ...); give a new folder, or empty its C/ first";
    return false;
}

bool MachineFolder::prepare(const std::vector<DisketteImage>& builtins, const std::string& firstDiskette, bool powersOn,
                            std::string& error, std::vector<std::string>* notes) {
    std::error_code ec;
    bool isNew = !fs::exists(root_, ec);
    if (!isNew && !fs::is_directory(root_, ec)) {
        error = "machine folder " + root_.string() + " is not a folder";
        return false;
    }
    bool takeOver = false;
    if (!checkLayout(isNew, powersOn, takeOver, error)) return false;
    if (isNew && !fs::create_directories(root_, ec) && ec) {
        error = "cannot create " + root_.string() + ": " + ec.message();
        return false;
    }
    if (!lock(error)) return false;
    for (const fs::path& p : {driveC(), shelf()}) {
        if (typeAt(p) == S_IFDIR) continue;
        if (!fs::create_directories(p, ec) || ec) {
            error = "cannot create " + p.string() + ": " + ec.message();
            return false;
        }
    }
    // Flushed with what follows at the first wait (a folder without its mark
    // after a power loss is a new one again).
    if ((isNew || takeOver) && !writeFileAtomically(markFile(), "This folder is a mivo machine folder.\n", error,
                                                    CommitTo::Any, Flush::Owed)) {
        error = "cannot mark " + root_.string() + " as a machine folder: " + error;
        return false;
    }
    // A replacement killed half-way leaves its hidden temporary file behind:
    // only names mivo makes, of a process that is gone, are removed.
    removeStaleTemporaries({markerFile(), driveAFile(), printerFile(), lockFile(), markFile(), root_ / "settings"});
    // Earlier versions named them ".NAME.XXXXXX", which a user's file may be
    // (".printer.txt.backup"): that form is taken only beside mivo's own
    // hidden files, whose names no one else uses.
    const std::string oldForms[] = {lockFile().filename().string() + ".", markFile().filename().string() + "."};
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string f = it->path().filename().string();
        for (const std::string& prefix : oldForms) {  // the name has its dot
            std::error_code removed;
            if (f.starts_with(prefix) && f.size() == prefix.size() + 6 && typeAt(it->path()) == S_IFREG)
                fs::remove(it->path(), removed);
        }
    }
    ec.clear();
    recoverShelfReplacements(shelf());
    // The staging folder earlier versions built a new diskette in.
    fs::remove_all(root_ / ".new-diskette", ec);
    for (const auto& image : builtins) {
        if (fs::exists(shelf() / image.name, ec)) continue;
        std::string note;
        if (!writeDiskette(image, error, &note)) return false;
        if (!note.empty() && notes) notes->push_back(note);
    }
    if (isNew && !firstDiskette.empty() && !setDisketteInA(firstDiskette, error)) return false;
    return true;
}

bool MachineFolder::lock(std::string& error) {
    if (lock_) return true;
    int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open machine folder " + root_.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err != EWOULDBLOCK) {
            error = "cannot lock machine folder " + root_.string() + ": " + std::strerror(err);
            return false;
        }
        std::string holder;
        readHostFile(lockFile(), holder);
        holder = holder.substr(0, holder.find_first_not_of("0123456789"));
        error = "machine folder " + root_.string() + " is in use by " +
                (holder.empty() ? std::string("another mivo") : "mivo process " + holder) +
                "; one mivo at a time can use it";
        return false;
    }
    lock_ = std::shared_ptr<const int>(new int(fd), [](const int* p) {
        ::close(*p);
        delete p;
    });
    std::string ignored;
    // Only a living holder matters, so the holder's id need never reach the disk.
    writeFileAtomically(lockFile(), std::to_string(::getpid()) + "\n", ignored, CommitTo::Any, Flush::Never);
    return true;
}

bool MachineFolder::writeDiskette(const DisketteImage& image, std::string& error, std::string* note) const {
    // The diskette is built aside and put on the shelf in one step, so that an
    // interrupted first start never leaves half a diskette there (the shelf
    // skips names it already has).
    std::string told;
    try {
        DisketteReplacement staging(shelf() / image.name, [&](const std::string& t) { told = t; });
        Drive& d = staging.drive();
        std::set<std::string> made;
        for (const auto& f : image.files) {
            // Each folder on the way is made before what it holds.
            for (auto slash = f.path.find('/'); slash != std::string::npos; slash = f.path.find('/', slash + 1))
                if (made.insert(f.path.substr(0, slash)).second) d.makeDirectory(f.path.substr(0, slash));
            FileWriter w = d.openWrite(f.path);
            w.write(f.content);
            w.close();
        }
        staging.commit();
    } catch (const DiskError&) {
        // What the host said, without the drive the diskette is built through.
        if (auto colon = told.find(": "); told.starts_with("drive ") && colon != std::string::npos)
            told = told.substr(colon + 2);
        error = "cannot put diskette " + image.name + " on the shelf at " + (shelf() / image.name).string() +
                (told.empty() ? std::string() : ": " + told);
        return false;
    }
    std::string why;
    if (image.writeProtected && !setWriteProtectTab(shelf() / image.name, true, why) && note)
        *note = "diskette " + image.name + " is not write-protected as it ships: " + why;
    return true;
}

bool MachineFolder::shelfHas(const std::vector<std::string>& names) const {
    std::error_code ec;
    for (const auto& n : names)
        if (!fs::is_directory(shelf() / n, ec) && !fs::is_regular_file(shelf() / (n + ".img"), ec)) return false;
    return true;
}

std::string MachineFolder::disketteInA() const {
    std::string s;
    if (!readHostFile(driveAFile(), s)) return {};
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

bool MachineFolder::setDisketteInA(const std::string& name, std::string& error) {
    const std::string content = name.empty() ? std::string() : name + "\n";
    // The same record again is not written again (a new folder records its
    // first diskette before the power-on puts it in).
    std::string held;
    if (readHostFile(driveAFile(), held) && held == content) return true;
    // On the disk by the next wait, as the diskette change it records.
    return writeFileAtomically(driveAFile(), content, error, CommitTo::Any, Flush::Owed);
}

fs::path MachineFolder::disketteFolder(const std::string& nameOrPath) const {
    if (nameOrPath.find('/') != std::string::npos) return fs::path(nameOrPath);
    return shelf() / nameOrPath;
}

fs::path MachineFolder::disketteMedia(const std::string& nameOrPath) const {
    fs::path named = disketteFolder(nameOrPath);
    if (nameOrPath.find('/') != std::string::npos) return named;
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(named, ec))) return named;
    fs::path image = shelf() / (nameOrPath + ".img");
    if (fs::is_regular_file(fs::symlink_status(image, ec))) return image;
    return named;
}

bool MachineFolder::shelfIsImage(const std::string& name) const {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(disketteMedia(name), ec));
}

std::vector<std::string> MachineFolder::shelfNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(shelf(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (it->is_symlink(typeEc)) continue;
        if (it->is_directory(typeEc) && !isReplacementFolder(name)) {
            names.push_back(name);
        } else if (it->is_regular_file(typeEc) && name.size() > 4 && name.ends_with(".img") && name[0] != '.') {
            names.push_back(name.substr(0, name.size() - 4));
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string MachineFolder::freshShelfName(const std::string& stem) const {
    std::error_code ec;
    for (int i = 1;; ++i) {
        std::string name = stem + std::to_string(i);
        if (!fs::exists(fs::symlink_status(shelf() / name, ec)) &&
            !fs::exists(fs::symlink_status(shelf() / (name + ".img"), ec)))
            return name;
    }
}

}  // namespace mivo
