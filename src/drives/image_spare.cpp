/*
 * Saves a disk image by patching a same-sized copy and trading the two names in one rename. make()
 * writes the copy under a temporary name and keeps its descriptor in lock_, which carries the lock
 * and also identifies the file later. put() reopens the copy by name, checks it against lock_,
 * writes the differing sectors and exchanges the names; locks and byte strings then swap roles. A
 * lock_ of -1 means there is no copy, which is the state drop() leaves.
 */
#include "drives/image_spare.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "devices/atomic_file.h"
#include "devices/host_write.h"

namespace mivo {

namespace {

constexpr std::size_t kSectorBytes = 512;

// An inode number is unique only within one file system, so the device has to match too.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Writes every run of sectors where `next` differs from `held` into `fd`;
// the host's error number, 0 when done.
int writeChangedSectors(int fd, const std::string& held, const std::string& next) {
    // Both strings must have the same length, a multiple of 512: make() and put() refuse anything
    // else, and a partial last sector would not be counted here.
    const std::size_t sectors = next.size() / kSectorBytes;
    for (std::size_t s = 0; s < sectors;) {
        auto differs = [&](std::size_t at) {
            return std::memcmp(held.data() + at * kSectorBytes, next.data() + at * kSectorBytes, kSectorBytes) != 0;
        };
        if (!differs(s)) {
            ++s;
            continue;
        }
        // Neighbouring changed sectors go out as one write: if only 4 and 5 differ, s is 4, end
        // becomes 6, and 1024 bytes are written at offset 2048.
        std::size_t end = s + 1;
        while (end < sectors && differs(end)) ++end;
        const std::size_t at = s * kSectorBytes;
        if (int err =
                writeAllAt(fd, std::string_view(next).substr(at, (end - s) * kSectorBytes), static_cast<off_t>(at)))
            return err;
        s = end;
    }
    return 0;
}

}  // namespace

bool ImageSpare::make(const std::filesystem::path& file, std::string_view bytes, unsigned mode) {
#if defined(RENAME_EXCHANGE) && !defined(__EMSCRIPTEN__)
    drop();
    if (unavailable_ || bytes.size() % kSectorBytes != 0) return false;
    // In the image's own folder, because a rename cannot cross file systems.
    std::string name = (file.parent_path() / (temporaryStemFor(file) + "XXXXXX")).string();
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // Locked while it lives: the clean-up of a killed run's leftovers passes over it.
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fchmod(fd, static_cast<mode_t>(mode & 07777));
    if (writeAllAt(fd, bytes, 0) != 0) {
        ::close(fd);
        ::unlink(name.c_str());
        return false;
    }
    path_ = name;
    lock_ = fd;
    bytes_ = bytes;
    return true;
#else
    (void)file, (void)bytes, (void)mode;
    return false;
#endif
}

bool ImageSpare::put(const std::filesystem::path& file, std::string& current, const std::string& next, unsigned mode,
                     int& fileLock) {
#if defined(RENAME_EXCHANGE) && !defined(__EMSCRIPTEN__)
    if (lock_ < 0) return false;
    // The copy must still be the file this process made, at its name.
    struct stat held {
    }, named{};
    int fd = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    // A second hard link would show the patched sectors under another name, and a different size
    // would break the sector-by-sector comparison.
    if (fd < 0 || ::fstat(lock_, &held) != 0 || ::fstat(fd, &named) != 0 || !sameFile(held, named) ||
        !S_ISREG(named.st_mode) || named.st_nlink != 1 || static_cast<std::size_t>(named.st_size) != bytes_.size() ||
        next.size() != bytes_.size()) {
        if (fd >= 0) ::close(fd);
        drop();
        return false;
    }
    replacementStep();
    bool ready = writeChangedSectors(fd, bytes_, next) == 0;
    if (ready && (named.st_mode & 07777) != (mode & 07777))
        ready = ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0;
    // The new bytes reach the disk before the exchange makes them the image.
    if (ready && syncWrites()) ready = ::fdatasync(fd) == 0;
    ::close(fd);
    // After a failed write the copy may mix old and new sectors, so bytes_ no longer describes it
    // and it cannot be reused.
    if (!ready) {
        drop();
        return false;
    }
    replacementStep();
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) != 0) {
        // These errors mean the exchange itself is unsupported, so make() stops trying; after
        // other errors a new copy may still be made.
        if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) unavailable_ = true;
        drop();
        return false;
    }
    replacementStep();
    // Descriptors follow the files, not the names: fileLock still refers to the old image, which
    // now lies at path_.
    std::swap(lock_, fileLock);
    bytes_.swap(current);
    oweFolderFlush(file);
    return true;
#else
    (void)file, (void)current, (void)next, (void)mode, (void)fileLock;
    return false;
#endif
}

void ImageSpare::drop() {
    if (lock_ < 0) return;
    struct stat held {
    }, named{};
    if (::fstat(lock_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && sameFile(held, named))
        ::unlink(path_.c_str());
    ::close(lock_);
    lock_ = -1;
    bytes_.clear();
}

}  // namespace mivo
