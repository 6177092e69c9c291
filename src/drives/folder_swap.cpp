#include "drives/folder_swap.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/atomic_file.h"
#include "drives/disk_error.h"
#include "drives/drive_media.h"

namespace fs = std::filesystem;

namespace mivo {
namespace {

// ".NAME.mivo-new.<pid>.XXXXXX" holds a tree being built; ".NAME.mivo-old.<pid>.XXXXXX"
// the old diskette moved aside where the host cannot swap two folders in one step.
constexpr std::string_view kNewTag = ".mivo-new.";
constexpr std::string_view kOldTag = ".mivo-old.";
constexpr std::size_t kNameKept = 200;  // of a long folder name, so the hidden name stays a host name

std::string replacementName(const std::string& name, std::string_view tag) {
    return "." + name.substr(0, kNameKept) + std::string(tag) + std::to_string(::getpid()) + ".XXXXXX";
}

// The diskette a replacement folder belongs to and whether it holds the old
// one moved aside; nullopt for any other name.
std::optional<std::pair<std::string, bool>> parseReplacementName(const std::string& hostName) {
    if (hostName.size() < 2 || hostName[0] != '.') return std::nullopt;
    for (std::string_view tag : {kNewTag, kOldTag}) {
        auto at = hostName.rfind(tag);
        if (at == std::string::npos || at < 2) continue;
        std::string_view rest = std::string_view(hostName).substr(at + tag.size());
        std::size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
        if (digits == 0 || rest.size() != digits + 7 || rest[digits] != '.') continue;
        return std::make_pair(hostName.substr(1, at - 1), tag == kOldTag);
    }
    return std::nullopt;
}

// A folder as the host resolves it (a link to a diskette folder is followed),
// without a trailing '/'.
fs::path resolved(const fs::path& folder) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) p = folder.lexically_normal();
    if (p.filename().empty()) p = p.parent_path();
    return p;
}

bool isRealFolder(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A replacement folder no live run holds: its builder keeps a lock on it.
bool isStale(const fs::path& p) {
    auto parsed = parseReplacementName(p.filename().string());
    if (!parsed || !isRealFolder(p)) return false;
    const std::string name = p.filename().string();
    const std::string_view tag = parsed->second ? kOldTag : kNewTag;
    const long pid = std::strtol(name.c_str() + 1 + parsed->first.size() + tag.size(), nullptr, 10);
    if (pid == ::getpid()) return false;
    int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unlocked;
}

// A host call failed: the diskette stays as it was.
[[noreturn]] void hostFailure(int err, const char* doing, const fs::path& hostPath) {
    throw MediaFailure{errkind::Media, std::string("the host could not ") + doing + " " + hostPath.string() + ": " +
                                           std::strerror(err) + "; the diskette is as it was"};
}

// Flushes a file or folder to the disk; the host's error number, 0 when done.
int flush(const fs::path& p, bool folder) {
    int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

// Every file and folder of a tree, written in place, reaches the disk.
void flushTree(const fs::path& root) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        const fs::file_status st = it->symlink_status(typeEc);
        if (typeEc || (st.type() != fs::file_type::regular && st.type() != fs::file_type::directory)) continue;
        if (int err = flush(it->path(), st.type() == fs::file_type::directory)) hostFailure(err, "write", it->path());
    }
    if (ec) hostFailure(ec.value(), "read", root);
}

// Renames `from` to `to` in one step: exchanged with what is at `to`, or
// only when nothing is there. EINVAL, ENOSYS or ENOTSUP: the host has no such step.
int renameInOneStep(const fs::path& from, const fs::path& to, bool exchange) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
    unsigned flags = exchange ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0 ? 0 : errno;
#else
    (void)from, (void)to, (void)exchange;
    return EINVAL;
#endif
}

bool noSuchStep(int err) { return err == EINVAL || err == ENOSYS || err == ENOTSUP; }

}  // namespace

bool isReplacementFolder(const std::string& hostName) { return parseReplacementName(hostName).has_value(); }

bool isReplacementFolderOf(const std::string& hostName, const std::string& name) {
    auto parsed = parseReplacementName(hostName);
    return parsed && parsed->first == name.substr(0, kNameKept);
}

void recoverDisketteReplacement(const fs::path& folder) {
    const fs::path target = resolved(folder);
    const std::string name = target.filename().string();
    if (name.empty()) return;
    std::vector<fs::path> stale;
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        if (isReplacementFolderOf(it->path().filename().string(), name) && isStale(it->path()))
            stale.push_back(it->path());
    }
    std::sort(stale.begin(), stale.end());
    struct stat st {};
    bool missing = ::lstat(target.c_str(), &st) != 0 && errno == ENOENT;
    for (const fs::path& p : stale) {
        // The old diskette set aside by a swap that never finished comes back whole.
        if (missing && parseReplacementName(p.filename().string())->second &&
            ::rename(p.c_str(), target.c_str()) == 0) {
            missing = false;
            continue;
        }
        fs::remove_all(p, ec);
    }
}

void recoverShelfReplacements(const fs::path& shelf) {
    std::vector<std::string> owners;
    std::error_code ec;
    for (fs::directory_iterator it(shelf, ec), end; !ec && it != end; it.increment(ec))
        if (auto parsed = parseReplacementName(it->path().filename().string())) owners.push_back(parsed->first);
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    for (const auto& name : owners) recoverDisketteReplacement(shelf / name);
}

FolderSwap::FolderSwap(const fs::path& folder) : folder_(resolved(folder)) {
    std::string tmpl = (folder_.parent_path() / replacementName(folder_.filename().string(), kNewTag)).string();
    replacementStep();
    if (!::mkdtemp(tmpl.data())) hostFailure(errno, "make", tmpl);
    build_ = tmpl;
    lockFd_ = ::open(build_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lockFd_ >= 0) ::flock(lockFd_, LOCK_EX | LOCK_NB);
}

FolderSwap::~FolderSwap() { removeBuild(); }

void FolderSwap::removeBuild() {
    if (!build_.empty()) {
        std::error_code ec;
        fs::remove_all(build_, ec);
        build_.clear();
    }
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

void FolderSwap::commit(bool flushed) {
    struct stat st {};
    const bool replacing = ::stat(folder_.c_str(), &st) == 0;
    if (replacing) ::chmod(build_.c_str(), st.st_mode & 07777);
    flushed = flushed && syncWrites();
    if (flushed) {
        payOwedReplacements();  // what was written before reaches the disk first
        flushTree(build_);
        flush(build_, true);
    }
    replacementStep();
    fs::path old = build_;  // after an exchange the old tree is there
    int err = renameInOneStep(build_, folder_, replacing);
    if (err != 0 && !replacing && noSuchStep(err) && ::rename(build_.c_str(), folder_.c_str()) == 0) err = 0;
    if (err != 0) {
        if (!replacing || !noSuchStep(err)) hostFailure(err, replacing ? "replace" : "make", folder_);
        // No swap of two folders in one step here: the old diskette is moved
        // aside under a name the next mount brings back, then the new one comes.
        std::string tmpl = (folder_.parent_path() / replacementName(folder_.filename().string(), kOldTag)).string();
        if (!::mkdtemp(tmpl.data())) hostFailure(errno, "replace", folder_);
        old = tmpl;
        if (::rename(folder_.c_str(), old.c_str()) != 0) {
            err = errno;
            ::rmdir(old.c_str());
            hostFailure(err, "replace", folder_);
        }
        replacementStep();
        if (::rename(build_.c_str(), folder_.c_str()) != 0) {
            err = errno;
            ::rename(old.c_str(), folder_.c_str());
            hostFailure(err, "replace", folder_);
        }
    }
    replacementStep();
    if (flushed) flush(folder_.parent_path(), true);
    if (replacing) {
        build_ = old;
    } else {
        build_.clear();
    }
    removeBuild();
    if (!replacementDone())
        throw MediaFailure{errkind::Media, "the new " + folder_.filename().string() +
                                               " is made, but where the machine folder is kept could not save it"};
}

}  // namespace mivo
