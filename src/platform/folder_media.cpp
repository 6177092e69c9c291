/*
 * Presents a folder of the host as a DOS drive. A DOS path is resolved by hostOf, which matches
 * one part after another against visibleEntries, and the operations then act on the host path it
 * returns. There are two ways to write: replace() fills a locked temporary file that commit()
 * renames over the target, while stream() changes the host file in place. As long as a stream is
 * open, openStreams_ holds the size its file had at the opening, and find and list report that
 * size. Failures leave as MediaFailure with an error kind.
 */
#include "platform/folder_media.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/disk_error.h"
#include "platform/dos_name.h"
#include "platform/drive.h"

namespace fs = std::filesystem;

namespace mivo {
namespace {

// Rounds up to whole clusters: 0 bytes stay 0, 1 byte takes kClusterSize, and kClusterSize + 1
// bytes take two clusters.
std::uintmax_t clusters(std::uintmax_t bytes) {
    return (bytes + kClusterSize - 1) / kClusterSize * kClusterSize;
}

bool isLink(const fs::path& p) {
    // lstat looks at the link itself, not at what it points to. A path that cannot be examined
    // counts as no link.
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A host call failed with `err` on `hostPath`: the user is told what became
// of the drive (`after`), and the drive fails as `kind`.
[[noreturn]] void hostFailure(int err, const char* doing, const fs::path& hostPath, int kind,
                              const char* after = "the drive is as it was") {
    throw MediaFailure{kind, std::string("the host could not ") + doing + " " + hostPath.string() + ": " +
                                 std::strerror(err) + "; " + after};
}

// The visible entries of a host folder: DOS-named, no links, no temporary files.
std::vector<std::pair<std::string, fs::path>> visibleEntries(const fs::path& dir) {
    std::vector<std::pair<std::string, fs::path>> out;
    std::error_code ec;
    // The error_code forms keep a host error from throwing: a folder that cannot be opened gives
    // an empty list, and an error on the way ends the list there.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::string dosName = canonicalDosName(p.filename().string());
        // The entry's type comes with the directory listing (no lstat per entry).
        std::error_code linkEc;
        bool link = it->is_symlink(linkEc);
        if (dosName.empty() || dosName == Drive::kOldTempName || link || linkEc) continue;
        out.emplace_back(dosName, p);
    }
    // Two host names may give the same DOS name. The host name then decides the order, so hostOf,
    // which takes the first match, picks the same file whatever order the host lists them in.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.filename() < b.second.filename();
    });
    return out;
}

std::uintmax_t usedIn(const fs::path& dir) {
    std::uintmax_t used = 0;
    for (const auto& [name, p] : visibleEntries(dir)) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            // A subfolder costs one cluster of its own besides its contents, so a folder holding a
            // single 1-byte file adds two clusters. Links are not among the visible entries, so
            // the recursion cannot run in a circle.
            used += kClusterSize + usedIn(p);
        } else {
            auto sz = fs::file_size(p, ec);
            // A file whose size cannot be read adds nothing to the sum.
            if (!ec) used += clusters(sz);
        }
    }
    return used;
}

// A temporary file left by a write that never finished: its process is gone
// and no one holds the lock its writer takes. A live run's file is never stale.
bool isStaleTemporary(const fs::path& p) {
    const std::string name = p.filename().string();
    if (name == Drive::kOldTempName) return true;
    if (!Drive::isTemporaryName(name)) return false;
    // The name is the prefix, the process number, a dot and six characters, as FolderWrite builds
    // it; strtol stops at the dot.
    const long pid = std::strtol(name.c_str() + Drive::kTempPrefix.size(), nullptr, 10);
    // Signal 0 sends nothing and only asks whether the process exists. EPERM means that it does,
    // but belongs to another user.
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO with such a name, and O_NOFOLLOW refuses a
    // link. A file that cannot be opened is kept.
    int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // The lock is granted only if no one else holds it; closing the descriptor gives it up again.
    bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unlocked;
}

// With depth 0 only the folder's own files are looked at, so the 4 passed by the constructor
// reaches four levels below the drive's folder. Links are skipped, which keeps the sweep inside
// that folder.
void removeStaleTemps(const fs::path& dir, int depth) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (isLink(p)) continue;
        if (isStaleTemporary(p)) {
            // An error left in ec by a failed removal does not end the loop: increment sets ec
            // anew before the condition reads it.
            fs::remove(p, ec);
        } else if (depth > 0 && fs::is_directory(p, ec)) {
            removeStaleTemps(p, depth - 1);
        }
    }
}

// A whole-file write to a temporary file beside the target, renamed over it
// at commit; the temporary file is locked while the write lasts, so it is live.
class FolderWrite : public MediaWrite {
public:
    explicit FolderWrite(fs::path target) : target_(std::move(target)) {
        // The temporary file lies in the target's own folder because rename works only within one
        // file system. The process number in its name is what isStaleTemporary reads back.
        std::string tmp = (target_.parent_path() / Drive::kTempPrefix).string() +
                          std::to_string(::getpid()) + ".XXXXXX";
        replacementStep();
        // mkostemp replaces the six X characters in tmp itself, so tmp holds the real name
        // afterwards.
        fd_ = ::mkostemp(tmp.data(), O_CLOEXEC);
        if (fd_ < 0) {
            int err = errno;
            hostFailure(err, "write", tmp,
                        err == EACCES || err == EROFS || err == EPERM ? errkind::WriteProtected : errkind::Media);
        }
        ::fchmod(fd_, 0644);
        ::flock(fd_, LOCK_EX | LOCK_NB);
        tmp_ = tmp;
    }
    ~FolderWrite() override { abandon(); }

    void append(std::string_view bytes) override {
        // The descriptor is -1 after a commit or a failed write, so a finished writer takes no
        // more bytes.
        if (fd_ < 0) throw MediaFailure{errkind::Media, {}};
        std::size_t done = 0;
        while (done < bytes.size()) {
            replacementStep();
            // One write may take fewer bytes than asked for: if 4 of 10 are taken, the next turn
            // offers the other 6 from offset 4.
            ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // errno is saved first, as the close and unlink in abandon() may change it. The
                // target has not been touched yet, so the message that the drive is as it was
                // holds.
                int err = errno;
                abandon();
                hostFailure(err, "write", target_, err == ENOSPC ? errkind::DiskFull : errkind::Media);
            }
            done += static_cast<std::size_t>(n);
        }
    }

    void commit() override {
        if (fd_ < 0) throw MediaFailure{errkind::Media, {}};
        replacementStep();
        // The data is flushed before the rename; otherwise a power failure could leave the new
        // name on the disk without its contents.
        bool synced = !syncWrites() || ::fsync(fd_) == 0;
        int err = synced ? 0 : errno;
        bool closed = ::close(fd_) == 0;  // closed even when the flush failed
        // The first failure is the one reported: an error from close counts only if the flush went
        // well.
        if (!closed && synced) err = errno;
        // Cleared before anything below can throw, so that the destructor does not close the same
        // number again.
        fd_ = -1;
        if (!synced || !closed) {
            ::unlink(tmp_.c_str());
            hostFailure(err, "write", target_, errkind::Media);
        }
        replacementStep();
        // rename puts the new file in the old one's place in one step; whoever opens the target
        // gets either the old contents or the new, whole.
        if (::rename(tmp_.c_str(), target_.c_str()) != 0) {
            err = errno;
            ::unlink(tmp_.c_str());
            hostFailure(err, "write", target_, errkind::Media);
        }
        replacementStep();
        // The rename itself reaches the disk with the folder's entry.
        if (syncWrites()) {
            int dfd = ::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            // By now the target is replaced, so a folder that cannot be opened or flushed is not
            // reported as a failed write.
            if (dfd >= 0) {
                ::fsync(dfd);
                ::close(dfd);
            }
        }
        replacementDone();
    }

private:
    void abandon() {
        // Does nothing after a commit, so the destructor removes the temporary file only of a
        // write that was not finished.
        if (fd_ < 0) return;
        ::close(fd_);
        ::unlink(tmp_.c_str());
        fd_ = -1;
    }
    fs::path target_, tmp_;
    int fd_ = -1;
};

}  // namespace

// A stream write into a host file, in place.
class FolderStream : public MediaStream {
public:
    // Takes over fd and closes it. The shared pointer keeps the media alive as long as the stream,
    // which still needs openStreams_ when it closes. size is where the first byte goes.
    FolderStream(std::shared_ptr<FolderMedia> media, fs::path host, int fd, std::uintmax_t size)
        : media_(std::move(media)), host_(std::move(host)), fd_(fd), size_(size) {}
    ~FolderStream() override {
        // A close error is dropped here, since a destructor must not throw; close() is the call
        // that reports it.
        if (fd_ >= 0) ::close(fd_);
        media_->openStreams_.erase(host_);
    }
    std::uintmax_t size() const override { return size_; }
    void write(std::string_view bytes) override {
        if (fd_ < 0) throw MediaFailure{errkind::Media, {}};
        std::size_t done = 0;
        while (done < bytes.size()) {
            // The position is given with each write. A 100-byte file ending in 26 is opened for
            // append with size_ 99, so 10 new bytes go to 99 through 108 and size_ becomes 109.
            ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(size_ + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                int err = errno;
                hostFailure(err, "write", host_, err == ENOSPC ? errkind::DiskFull : errkind::Media,
                            "what was written before stays");
            }
            done += static_cast<std::size_t>(n);
        }
        // Moves on only when the whole piece is written; after a failure size_ still marks the
        // start of that piece.
        size_ += bytes.size();
    }
    void close() override {
        if (fd_ < 0) return;
        bool closed = ::close(fd_) == 0;
        int err = errno;
        fd_ = -1;
        media_->openStreams_.erase(host_);
        if (!closed) hostFailure(err, "write", host_, errkind::Media, "what was written before stays");
    }

private:
    std::shared_ptr<FolderMedia> media_;
    fs::path host_;
    int fd_;
    std::uintmax_t size_;
};

FolderMedia::FolderMedia(fs::path folder) : folder_(std::move(folder)) {
    std::error_code ec;
    // A missing folder is accepted here and reported later by check(). A write-protected one is
    // not swept.
    if (fs::is_directory(folder_, ec) && !writeProtected()) removeStaleTemps(folder_, 4);
}

void FolderMedia::check() {
    struct stat st {};
    if (::stat(folder_.c_str(), &st) != 0) throw MediaFailure{errkind::NotReady, {}};
    if (!S_ISDIR(st.st_mode)) throw MediaFailure{errkind::Media, {}};
}

bool FolderMedia::writeProtected() const {
    struct stat st {};
    if (::stat(folder_.c_str(), &st) != 0) return false;
    // Protected means that owner, group and others all lack the write bit: mode 0555 gives 0 here,
    // 0755 gives 0200 and stays writable.
    return (st.st_mode & 0222) == 0;
}

// Has three results: no path when a folder on the way is missing or is not a folder; a path with
// exists false when only the last part is missing; the entry's host path with exists true. An
// empty path is the drive's own folder.
std::optional<fs::path> FolderMedia::hostOf(const DosParts& path, bool& exists) {
    exists = false;
    fs::path cur = folder_;
    for (std::size_t i = 0; i < path.size(); ++i) {
        bool last = i + 1 == path.size();
        std::optional<fs::path> found;
        for (const auto& [name, p] : visibleEntries(cur)) {
            if (name == path[i]) {
                found = p;
                break;
            }
        }
        if (!found) {
            // A new entry gets the DOS name as its host name, while an existing one keeps the host
            // name it has.
            if (last) return cur / path[i];
            return std::nullopt;
        }
        std::error_code ec;
        if (!last && !fs::is_directory(*found, ec)) return std::nullopt;
        cur = *found;
    }
    exists = true;
    return cur;
}

std::optional<MediaNode> FolderMedia::find(const DosParts& path) {
    bool exists = false;
    auto p = hostOf(path, exists);
    if (!p) return std::nullopt;
    MediaNode node;
    // Only the last part is missing, so the node keeps its default kind; nullopt is for a missing
    // parent.
    if (!exists) return node;
    std::error_code ec;
    if (fs::is_directory(*p, ec)) {
        node.kind = NodeKind::Directory;
    } else if (fs::is_regular_file(*p, ec)) {
        node.kind = NodeKind::File;
        auto open = openStreams_.find(*p);
        node.size = open != openStreams_.end() ? open->second : fs::file_size(*p, ec);
    } else {
        node.kind = NodeKind::Other;
    }
    return node;
}

std::vector<DosEntry> FolderMedia::list(const DosParts& dir) {
    bool exists = false;
    auto host = hostOf(dir, exists);
    std::vector<DosEntry> out;
    if (!host || !exists) return out;
    for (const auto& [name, p] : visibleEntries(*host)) {
        std::error_code ec;
        DosEntry e;
        e.name = name;
        e.isDirectory = fs::is_directory(p, ec);
        if (!e.isDirectory) {
            // Entries that are neither folder nor regular file are left out here, though find
            // reports them as Other.
            if (!fs::is_regular_file(p, ec)) continue;
            auto open = openStreams_.find(p);
            e.size = open != openStreams_.end() ? open->second : fs::file_size(p, ec);
        }
        out.push_back(e);
    }
    return out;
}

std::uintmax_t FolderMedia::usedBytes() { return usedIn(folder_); }

std::optional<std::uintmax_t> FolderMedia::freeBytes(std::optional<std::uintmax_t> capacity) {
    std::uintmax_t used = usedBytes();
    if (!capacity) return std::nullopt;
    // The sizes are unsigned, so a folder holding more than the capacity must give 0 instead of
    // wrapping to a huge number.
    return used >= *capacity ? 0 : *capacity - used;
}

bool FolderMedia::roomForEntry(const DosParts& dir) {
    // Only the root, the empty path, has a limit on its entries.
    return !dir.empty() || list(dir).size() < kRootEntryLimit;
}

std::string FolderMedia::read(const DosParts& path, std::uintmax_t limit) {
    bool exists = false;
    auto p = hostOf(path, exists);
    if (!p || !exists) throw MediaFailure{errkind::FileNotFound, {}};
    // Only a regular file is read (a FIFO or device put there is never waited
    // on), and no more than the disk can hold.
    int fd = ::open(p->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // The file can vanish between the listing and the open.
    if (fd < 0 && errno == ENOENT) throw MediaFailure{errkind::FileNotFound, {}};
    if (fd < 0) hostFailure(errno, "read", *p, errkind::Media);
    struct stat st {};
    // The check is made on the open descriptor, so it concerns the very file that is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw MediaFailure{errkind::FileNotFound, {}};
    }
    ::fcntl(fd, F_SETFL, 0);
    std::string data, why;
    bool whole = readAtMost(fd, limit, data, why);
    ::close(fd);
    if (!whole) throw MediaFailure{errkind::Media, {}};
    return data;
}

std::unique_ptr<MediaWrite> FolderMedia::replace(const DosParts& path) {
    bool exists = false;
    auto target = hostOf(path, exists);
    if (!target) throw MediaFailure{errkind::FileNotFound, {}};
    // The target need not exist; it changes only at commit.
    return std::make_unique<FolderWrite>(*target);
}

std::unique_ptr<MediaStream> FolderMedia::stream(const DosParts& path, bool append) {
    bool exists = false;
    auto target = hostOf(path, exists);
    if (!target) throw MediaFailure{errkind::FileNotFound, {}};
    // Append also needs reading, to look at the last byte. O_NOFOLLOW matters because hostOf
    // counts a link as missing, and one of that name would otherwise be written through.
    int flags = (append ? O_RDWR : O_WRONLY | O_TRUNC) | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(target->c_str(), flags, 0644);
    if (fd < 0) {
        int err = errno;
        hostFailure(err, "write", *target,
                    err == EACCES || err == EROFS || err == EPERM ? errkind::WriteProtected : errkind::Media);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw MediaFailure{errkind::Media, {}};
    }
    auto size = static_cast<std::uintmax_t>(st.st_size);
    if (append && size > 0) {
        // A 26 that ends the file is its end-of-text mark: written over.
        char last = 0;
        if (::pread(fd, &last, 1, static_cast<off_t>(size - 1)) == 1 && last == '\x1a') --size;
    }
    // This is the size before a closing 26 is taken off, and 0 for a file just truncated.
    openStreams_[*target] = static_cast<std::uintmax_t>(st.st_size);
    return std::make_unique<FolderStream>(shared_from_this(), *target, fd, size);
}

void FolderMedia::removeFile(const DosParts& path) {
    bool exists = false;
    auto p = hostOf(path, exists);
    if (!p || !exists) throw MediaFailure{errkind::FileNotFound, {}};
    if (::unlink(p->c_str()) != 0) hostFailure(errno, "delete", *p, errkind::Media);
}

void FolderMedia::makeDirectory(const DosParts& path) {
    bool exists = false;
    auto p = hostOf(path, exists);
    if (!p || exists) throw MediaFailure{errkind::Media, {}};
    std::error_code ec;
    // create_directory returns false without an error when the folder is already there, for
    // example one made since hostOf looked; EEXIST then supplies the message.
    if (!fs::create_directory(*p, ec)) hostFailure(ec ? ec.value() : EEXIST, "make", *p, errkind::Media);
}

void FolderMedia::removeDirectory(const DosParts& path) {
    bool exists = false;
    auto p = hostOf(path, exists);
    std::error_code ec;
    // Empty as DOS sees it; the host path never leaves the folder.
    if (path.empty() || !p || !exists || !fs::remove(*p, ec)) throw MediaFailure{errkind::Media, {}};
}

std::string FolderMedia::identity(const DosParts& path) {
    bool exists = false;
    auto p = hostOf(path, exists);
    // A file that does not exist yet still has an identity, the path it would get; only a missing
    // parent gives the empty string.
    return p ? p->string() : std::string();
}

FilePlace FolderMedia::placeOf(const DosParts& path) {
    bool exists = false;
    auto p = hostOf(path, exists);
    return p ? mivo::placeOf(*p) : FilePlace{};
}

long FolderMedia::rootEntryCount() { return entryCountOf(folder_); }

}  // namespace mivo
