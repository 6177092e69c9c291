/*
 * Carries out a drive's file operations on a host directory. A DOS path goes through hostOf to
 * reach, which walks it part by part with entryNamed and entriesIn; the operation then works on
 * the host path it gets back. Listings, reached paths and the folder's stat are kept while an
 * operation lasts, the layout for the timing until a change is noticed. Operations that alter the
 * host call changed() first, which makes all of these stale. The write and stream objects hold a
 * shared pointer to the media, so it lives at least as long as they do.
 */
#include "drives/folder_media.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/atomic_file.h"
#include "devices/host_write.h"
#include "drives/disk_error.h"
#include "drives/dos_name.h"

namespace fs = std::filesystem;

namespace mivo {
namespace {

// A file takes whole clusters: 1 byte counts as 1024, 1025 bytes as 2048, an empty file as 0.
std::uintmax_t clusters(std::uintmax_t bytes) { return (bytes + kClusterSize - 1) / kClusterSize * kClusterSize; }

// lstat looks at the entry itself where stat would follow the link. A path that cannot be looked
// at counts as no link.
bool isLink(const fs::path& p) {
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

// Gives `from` the name `to`; whatever already holds `to` on the host (even
// what DOS does not see: a link, a FIFO) is never replaced (FileNotFound).
void renameWithoutReplacing(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    // The check and the rename are one step here. EINVAL or ENOSYS mean that this is not
    // supported, and the ways below are tried instead.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno == EEXIST) throw MediaFailure{errkind::FileNotFound, {}};
    if (errno != EINVAL && errno != ENOSYS) hostFailure(errno, "rename", from, errkind::Media);
#endif
    // A file system without that rename: a second link, which never
    // replaces either, then the old name goes.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return;
        // Kept before the next unlink, which may change errno. That unlink takes the second name
        // back, so the file is left under its old one.
        const int err = errno;
        ::unlink(to.c_str());
        hostFailure(err, "rename", from, errkind::Media);
    }
    if (errno == EEXIST) throw MediaFailure{errkind::FileNotFound, {}};
    // A directory cannot be given a second link and is refused with EPERM, so it too goes on to
    // the plain rename below.
    if (errno != EPERM && errno != EMLINK && errno != ENOSYS && errno != EOPNOTSUPP)
        hostFailure(errno, "rename", from, errkind::Media);
    // No links either (the browser's file system, where this program is
    // the folder's only writer): the name is checked free, then taken.
    struct stat held {};
    if (::lstat(to.c_str(), &held) == 0) throw MediaFailure{errkind::FileNotFound, {}};
    if (::rename(from.c_str(), to.c_str()) != 0) hostFailure(errno, "rename", from, errkind::Media);
}

// Refusals for lack of rights or because of a read-only file system reach DOS as write protection;
// other errors keep the kind the caller passes.
int writeProtectionOr(int err, int otherwise) {
    return err == EACCES || err == EROFS || err == EPERM ? errkind::WriteProtected : otherwise;
}

// A temporary file left by a write that never finished: its process is gone
// and no one holds the lock its writer takes. A live run's file is never stale.
bool isStaleTemporary(const fs::path& p) {
    const std::string name = p.filename().string();
    // This fixed name carries no process id, so the name alone decides.
    if (name == FolderMedia::kOldTempName) return true;
    if (!FolderMedia::isTemporaryName(name)) return false;
    const long pid = std::strtol(name.c_str() + FolderMedia::kTempPrefix.size(), nullptr, 10);
    // Signal 0 sends nothing and just asks whether the process exists; EPERM means that it does,
    // under another user.
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) return false;
    int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // The lock is tried without waiting; if a writer still holds it, the file stays. Closing the
    // descriptor gives the lock back.
    bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unlocked;
}

// Looks into the folder and `depth` levels beneath it. Links are passed over, so the walk does not
// follow them out of the folder. A directory that cannot be read ends its own walk, not that of
// its parent.
void removeStaleTemps(const fs::path& dir, int depth) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (isLink(p)) continue;
        if (isStaleTemporary(p)) {
            // A file that cannot be removed does not stop the walk: the increment sets `ec` afresh
            // before the loop tests it.
            fs::remove(p, ec);
        } else if (depth > 0 && fs::is_directory(p, ec)) {
            removeStaleTemps(p, depth - 1);
        }
    }
}

// A whole-file write through AtomicFile: the temporary file beside the target
// carries this process's id ("~MIVOTMP.<pid>.XXXXXX", never a DOS name) and is
// locked while the write lasts, so the clean-up of stale ones knows it is live.
class FolderWrite : public MediaWrite {
  public:
    FolderWrite(std::shared_ptr<FolderMedia> media, fs::path target)
        : media_(std::move(media)), target_(std::move(target)) {
        media_->changed();
        // Ends in a dot after the digits, the form isTemporaryName looks for; six more characters
        // complete it.
        const std::string stem = std::string(FolderMedia::kTempPrefix) + std::to_string(::getpid()) + ".";
        std::string error;
        if (!file_.open(target_, error, 0644, stem)) {
            int err = file_.failedWith();
            hostFailure(err, "write", target_.parent_path() / (stem + "XXXXXX"),
                        writeProtectionOr(err, errkind::Media));
        }
        ::flock(file_.fd(), LOCK_EX | LOCK_NB);
    }

    void append(std::string_view bytes) override {
        if (file_.fd() < 0) throw MediaFailure{errkind::Media, {}};
        media_->changed();
        std::string error;
        if (!file_.write(bytes, error)) {
            // A full host disk shows as a full diskette (ENOSPC becomes DiskFull); other failures
            // are media errors.
            int err = file_.failedWith();
            hostFailure(err, "write", target_, err == ENOSPC ? errkind::DiskFull : errkind::Media);
        }
    }

    void commit() override {
        if (file_.fd() < 0) throw MediaFailure{errkind::Media, {}};
        media_->changed();
        std::string error;
        // Flushed to the disk at the machine's next wait or diskette change (owed).
        if (!file_.commit(error, CommitTo::Any, Flush::Owed))
            hostFailure(file_.failedWith(), "write", target_, errkind::Media);
    }

  private:
    std::shared_ptr<FolderMedia> media_;
    fs::path target_;
    AtomicFile file_;
};

// A whole-file write into a folder being built, which no one sees until the
// whole folder is swapped in: the file is written in place, and removed again
// when the write is abandoned.
class FolderBuildWrite : public MediaWrite {
  public:
    FolderBuildWrite(std::shared_ptr<FolderMedia> media, fs::path target)
        : media_(std::move(media)), target_(std::move(target)) {
        media_->changed();
        // The opening below empties the file at once, so a size remembered from an earlier write
        // no longer holds. Until commit stores the new one, sizeOf asks the host.
        media_->sizeUnknown(target_);
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            int err = errno;
            hostFailure(err, "write", target_, writeProtectionOr(err, errkind::Media));
        }
    }
    ~FolderBuildWrite() override { abandon(); }

    void append(std::string_view bytes) override {
        if (fd_ < 0) throw MediaFailure{errkind::Media, {}};
        media_->changed();
        // Written at the offset reached so far. A failure removes the whole file at once, and
        // later calls then fail as Media because fd_ is -1.
        if (int err = writeAllAt(fd_, bytes, static_cast<off_t>(size_))) {
            abandon();
            hostFailure(err, "write", target_, err == ENOSPC ? errkind::DiskFull : errkind::Media);
        }
        size_ += bytes.size();
    }

    void commit() override {
        if (fd_ < 0) throw MediaFailure{errkind::Media, {}};
        media_->changed();
        // close can report the error of an earlier write, so the file counts as written just when
        // it succeeds. Whatever the result, fd_ is cleared, so that the destructor does not close
        // the descriptor again.
        int closed = ::close(fd_);
        int err = errno;
        fd_ = -1;
        if (closed != 0) {
            ::unlink(target_.c_str());
            hostFailure(err, "write", target_, errkind::Media);
        }
        media_->sizeKnown(target_, size_);
    }

  private:
    void abandon() {
        // Nothing is left to do after a commit or an earlier failure, as both leave fd_ at -1; a
        // committed file therefore survives the destructor.
        if (fd_ < 0) return;
        media_->changed();
        ::close(fd_);
        ::unlink(target_.c_str());
        fd_ = -1;
    }
    std::shared_ptr<FolderMedia> media_;
    fs::path target_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;
};

}  // namespace

// A stream write into a host file, in place.
class FolderStream : public MediaStream {
  public:
    // Takes over `fd` and closes it. `size` is where the next write goes, which may be one less
    // than the file's length.
    FolderStream(std::shared_ptr<FolderMedia> media, fs::path host, int fd, std::uintmax_t size)
        : media_(std::move(media)), host_(std::move(host)), fd_(fd), size_(size) {}
    // A failure to close is not reported from here, since a destructor must not throw; close() is
    // the call that reports it.
    ~FolderStream() override {
        if (fd_ >= 0) ::close(fd_);
        media_->openStreams_.erase(host_);
        media_->changed();
    }
    std::uintmax_t size() const override { return size_; }
    void write(std::string_view bytes) override {
        if (fd_ < 0) throw MediaFailure{errkind::Media, {}};
        media_->changed();
        // After a failure size_ stays put, so a further write starts at the same offset again.
        if (int err = writeAllAt(fd_, bytes, static_cast<off_t>(size_)))
            hostFailure(err, "write", host_, err == ENOSPC ? errkind::DiskFull : errkind::Media,
                        "what was written before stays");
        size_ += bytes.size();
    }
    void close() override {
        if (fd_ < 0) return;
        bool closed = ::close(fd_) == 0;
        int err = errno;
        fd_ = -1;
        // From here on find and list show the host's real size again instead of the one noted at
        // the opening.
        media_->openStreams_.erase(host_);
        media_->changed();
        if (!closed) hostFailure(err, "write", host_, errkind::Media, "what was written before stays");
    }

  private:
    std::shared_ptr<FolderMedia> media_;
    fs::path host_;
    int fd_;
    std::uintmax_t size_;
};

FolderMedia::FolderMedia(fs::path folder, bool building) : folder_(std::move(folder)), building_(building) {
    std::error_code ec;
    // A folder being built, a missing one and a write-protected one are left alone.
    if (!building_ && fs::is_directory(folder_, ec) && !writeProtected()) removeStaleTemps(folder_, 4);
}

const struct stat* FolderMedia::folderStat() const {
    // Outside an operation each call asks the host anew; within one the first good answer is kept,
    // while a failure is asked again.
    if (!folderStat_ || operations_ == 0) {
        struct stat st {};
        folderStat_.reset();
        if (::stat(folder_.c_str(), &st) == 0) folderStat_ = st;
    }
    return folderStat_ ? &*folderStat_ : nullptr;
}

void FolderMedia::check() {
    const struct stat* st = folderStat();
    if (!st) throw MediaFailure{errkind::NotReady, {}};
    if (!S_ISDIR(st->st_mode)) throw MediaFailure{errkind::Media, {}};
}

bool FolderMedia::writeProtected() const {
    const struct stat* st = folderStat();
    // Protected when none of the three write bits is set: mode 0555 is, 0755 is not. A folder that
    // cannot be looked at counts as not protected; check() reports that case.
    return st && (st->st_mode & 0222) == 0;
}

// Marks an operation for the length of a scope, so that it also ends when a MediaFailure is
// thrown. Methods that call one another nest these, and what was read lasts until the outermost
// one ends.
class FolderMedia::Held {
  public:
    explicit Held(FolderMedia& media) : media_(media) { media_.operationBegins(); }
    ~Held() { media_.operationEnds(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

  private:
    FolderMedia& media_;
};

void FolderMedia::operationBegins() {
    // What an earlier operation read may have changed on the host since
    // (not a folder being built, which only this media changes).
    if (operations_++ == 0 && !building_) forget();
}

void FolderMedia::operationEnds() {
    // An end without a beginning is ignored, so the count cannot go below zero.
    if (operations_ > 0 && --operations_ == 0 && !building_) forget();
}

void FolderMedia::sizeKnown(const fs::path& file, std::uintmax_t size) {
    // Sizes are kept just for a folder being built; elsewhere the host could change the file
    // behind them.
    if (building_) builtSizes_[file.native()] = size;
}

void FolderMedia::sizeUnknown(const fs::path& file) { builtSizes_.erase(file.native()); }

void FolderMedia::changed() {
    // The layout outlasts an operation and is compared with this count, so raising it outdates the
    // layout.
    ++changes_;
    forget();
}

// Clears the containers that entriesIn and reach return references into: none of those references
// may be used afterwards.
void FolderMedia::forget() {
    listings_.clear();
    reached_.clear();
    folderStat_.reset();
}

// Returns the kept listing, read on first use; a directory that cannot be opened has an empty one.
// usedIn holds the reference while nested calls add listings of other directories, so the
// container must not move its elements.
std::vector<FolderMedia::HostEntry>& FolderMedia::entriesIn(const fs::path& dir) {
    auto [at, added] = listings_.try_emplace(dir.native());
    std::vector<HostEntry>& out = at->second;
    if (!added) return out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::string dosName = canonicalDosName(p.filename().string());
        // The entry's type comes with the directory listing (no lstat per entry).
        std::error_code typeEc;
        bool link = it->is_symlink(typeEc);
        // is_symlink judges the entry itself, while the two tests below would follow a link, so
        // links are sorted out first.
        if (dosName.empty() || dosName == kOldTempName || link || typeEc) continue;
        // A FIFO or device stays in as `unknown`: list passes over it, but its name still counts
        // as taken.
        fs::file_type type = it->is_directory(typeEc)      ? fs::file_type::directory
                             : it->is_regular_file(typeEc) ? fs::file_type::regular
                                                           : fs::file_type::unknown;
        out.push_back({std::move(dosName), p, type});
    }
    // Equal DOS names are ordered by host name, and capitals sort first, so "A.TXT" stays and
    // "a.txt" goes.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.name != b.name ? a.name < b.name : a.path.filename() < b.path.filename();
    });
    // Two host names of one DOS name ("a.txt", "A.TXT"): DOS reaches the
    // first alone, and sees it once.
    out.erase(std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name == b.name; }),
              out.end());
    return out;
}

// Remembers the answer in the entry, a missing size included, so the host is asked at most once
// for each. Nullopt means a directory, a special file or a file gone since the listing.
std::optional<std::uintmax_t> FolderMedia::sizeOf(HostEntry& entry) {
    if (!entry.sizeRead && entry.type == fs::file_type::regular) {
        if (auto known = builtSizes_.find(entry.path.native()); known != builtSizes_.end()) {
            entry.sizeRead = true;
            entry.size = known->second;
            return entry.size;
        }
        struct stat st {};
        if (::stat(entry.path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            entry.size = static_cast<std::uintmax_t>(st.st_size);
    }
    entry.sizeRead = true;
    return entry.size;
}

std::optional<FolderMedia::HostEntry> FolderMedia::entryNamed(const fs::path& dir, const std::string& name) {
    // The host name that is the DOS name itself, as DOS writes names, is
    // found with one look-up instead of a listing. Of the host names that
    // read as one DOS name the upper-case one sorts first, so a listing
    // would pick that one too.
    if (name != kOldTempName && canonicalDosName(name) == name) {
        fs::path p = dir / name;
        struct stat st {};
        // Anything but a directory or a regular file falls through to the listing, which leaves
        // links out and marks the others unknown.
        if (::lstat(p.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) return HostEntry{name, std::move(p), fs::file_type::directory};
            if (S_ISREG(st.st_mode))
                return HostEntry{name, std::move(p), fs::file_type::regular, true,
                                 static_cast<std::uintmax_t>(st.st_size)};
        }
    }
    for (const HostEntry& e : entriesIn(dir))
        if (e.name == name) return e;
    return std::nullopt;
}

// A subdirectory costs one cluster for itself plus its contents: one that holds a single 1500-byte
// file adds 1024 + 2048 = 3072.
std::uintmax_t FolderMedia::usedIn(const fs::path& dir) {
    std::uintmax_t used = 0;
    for (HostEntry& e : entriesIn(dir)) {
        if (e.type == fs::file_type::directory) {
            used += kClusterSize + usedIn(e.path);
        } else if (auto size = sizeOf(e)) {
            used += clusters(*size);
        }
    }
    return used;
}

std::vector<LaidOutEntry> FolderMedia::laidOutEntries(const fs::path& dir) {
    std::vector<LaidOutEntry> out;
    for (HostEntry& e : entriesIn(dir)) {
        LaidOutEntry laid{e.name, e.path, e.type == fs::file_type::directory, 0};
        if (e.type == fs::file_type::regular) {
            auto size = sizeOf(e);
            // A file whose size cannot be had gets neither a slot nor sectors in the layout.
            if (!size) continue;
            laid.size = *size;
        }
        out.push_back(std::move(laid));
    }
    return out;
}

// There are three outcomes. With `host` and `entry` set, the path exists; with `host` alone, just
// the last part is missing and this is where it would be made; with neither, a directory on the
// way is missing. Each outcome is kept, so changed() must run before a path that was just created
// is looked up again in the same operation.
FolderMedia::Reached& FolderMedia::reach(const DosParts& path) {
    auto [at, added] = reached_.try_emplace(path);
    Reached& r = at->second;
    if (!added) return r;
    HostEntry cur{{}, folder_, fs::file_type::directory};
    for (std::size_t i = 0; i < path.size(); ++i) {
        bool last = i + 1 == path.size();
        std::optional<HostEntry> found = entryNamed(cur.path, path[i]);
        if (!found) {
            if (last) r.host = cur.path / path[i];
            return r;
        }
        if (!last && found->type != fs::file_type::directory) return r;
        cur = std::move(*found);
    }
    // Copied before `cur` is moved from in the next line.
    r.host = cur.path;
    r.entry = std::move(cur);
    return r;
}

// The path is returned as a copy, made before `held` ends the operation, so callers may go on
// using it after changed() has dropped what reach kept.
std::optional<fs::path> FolderMedia::hostOf(const DosParts& path, bool& exists) {
    Held held(*this);
    const Reached& r = reach(path);
    exists = r.entry.has_value();
    return r.host;
}

std::optional<MediaNode> FolderMedia::find(const DosParts& path) {
    Held held(*this);
    Reached& at = reach(path);
    if (!at.host) return std::nullopt;
    MediaNode node;
    if (!at.entry) {
        // What DOS does not see (a link) may stand at the host name a new
        // file would take: a write there would rename over it.
        struct stat there {};
        if (!path.empty() && ::lstat(at.host->c_str(), &there) == 0) node.kind = NodeKind::Other;
        return node;
    }
    std::optional<std::uintmax_t> size = sizeOf(*at.entry);
    if (at.entry->type == fs::file_type::directory) {
        node.kind = NodeKind::Directory;
    } else if (size) {
        node.kind = NodeKind::File;
        // While a stream is open, the file's length at the opening is shown, not what has been
        // written since.
        auto open = openStreams_.find(*at.host);
        node.size = open != openStreams_.end() ? open->second : *size;
    } else {
        node.kind = NodeKind::Other;
    }
    return node;
}

std::vector<DosEntry> FolderMedia::list(const DosParts& dir) {
    Held held(*this);
    bool exists = false;
    auto host = hostOf(dir, exists);
    std::vector<DosEntry> out;
    if (!host || !exists) return out;
    for (HostEntry& v : entriesIn(*host)) {
        DosEntry e;
        e.name = v.name;
        e.isDirectory = v.type == fs::file_type::directory;
        if (!e.isDirectory) {
            if (v.type != fs::file_type::regular) continue;
            auto open = openStreams_.find(v.path);
            if (open != openStreams_.end()) {
                e.size = open->second;
            } else if (auto size = sizeOf(v)) {
                e.size = *size;
            } else {
                continue;  // gone since the listing
            }
        }
        out.push_back(e);
    }
    return out;
}

std::uintmax_t FolderMedia::usedBytes() {
    Held held(*this);
    return usedIn(folder_);
}

std::optional<std::uintmax_t> FolderMedia::freeBytes(std::optional<std::uintmax_t> capacity) {
    std::uintmax_t used = usedBytes();
    if (!capacity) return std::nullopt;
    // The folder may hold more than the diskette could; the answer is 0 then, where the unsigned
    // subtraction would wrap.
    return used >= *capacity ? 0 : *capacity - used;
}

bool FolderMedia::roomForEntry(const DosParts& dir) {
    if (!dir.empty()) return true;
    // The files and directories DOS lists in the root, counted without reading their sizes.
    Held held(*this);
    std::size_t entries = 0;
    for (const auto& e : entriesIn(folder_))
        if (e.type == fs::file_type::directory || e.type == fs::file_type::regular) ++entries;
    // With 111 entries one more fits, with 112 none does.
    return entries < kRootEntryLimit;
}

// Opens an existing regular file of at most `limit` bytes and gives its length in `size`. The
// caller owns the descriptor returned; when a test after the opening fails, it is closed here.
int FolderMedia::openFile(const DosParts& path, std::uintmax_t limit, std::uintmax_t& size) {
    bool exists = false;
    auto p = hostOf(path, exists);
    if (!p || !exists) throw MediaFailure{errkind::FileNotFound, {}};
    // Only a regular file is read (a FIFO or device put there is never waited
    // on), and no more than the disk can hold.
    int fd = ::open(p->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) throw MediaFailure{errkind::FileNotFound, {}};
    if (fd < 0) hostFailure(errno, "read", *p, errkind::Media);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw MediaFailure{errkind::FileNotFound, {}};
    }
    size = static_cast<std::uintmax_t>(st.st_size);
    if (size > limit) {
        ::close(fd);
        throw MediaFailure{errkind::Media, {}};
    }
    ::fcntl(fd, F_SETFL, 0);
    // O_NONBLOCK was needed for the opening alone and has just been cleared.
    return fd;
}

std::string FolderMedia::read(const DosParts& path, std::uintmax_t limit) {
    std::uintmax_t size = 0;
    int fd = openFile(path, limit, size);
    std::string data, why;
    data.reserve(static_cast<std::size_t>(size));
    bool whole = readAtMost(fd, limit, data, why);
    ::close(fd);
    if (!whole) throw MediaFailure{errkind::Media, {}};
    return data;
}

namespace {

// A host file read a part at a time, where the part lies (pread).
class FolderRead final : public MediaRead {
  public:
    // Owns `fd`, hence no copies, which would close it twice. `size` is fixed at the opening, so
    // bytes added to the file later are not given.
    FolderRead(int fd, std::uintmax_t size) : fd_(fd), size_(size) {}
    FolderRead(const FolderRead&) = delete;
    FolderRead& operator=(const FolderRead&) = delete;
    ~FolderRead() override { ::close(fd_); }
    std::uintmax_t size() const override { return size_; }
    std::string read(std::uintmax_t from, std::size_t count) override {
        if (from >= size_) return {};
        // A read of 512 bytes from byte 900 of a 1000-byte file is cut to 100.
        count = static_cast<std::size_t>(std::min<std::uintmax_t>(count, size_ - from));
        std::string out(count, '\0');
        std::size_t done = 0;
        // pread may give fewer bytes than asked or be interrupted by a signal, so it is repeated
        // until the part is complete.
        while (done < count) {
            ssize_t n = ::pread(fd_, out.data() + done, count - done, static_cast<off_t>(from + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw MediaFailure{errkind::Media, {}};
            if (n == 0) break;  // the file became shorter meanwhile
            done += static_cast<std::size_t>(n);
        }
        out.resize(done);
        return out;
    }

  private:
    int fd_;
    std::uintmax_t size_;
};

}  // namespace

std::unique_ptr<MediaRead> FolderMedia::openRead(const DosParts& path, std::uintmax_t limit) {
    std::uintmax_t size = 0;
    int fd = openFile(path, limit, size);
    return std::make_unique<FolderRead>(fd, size);
}

std::unique_ptr<MediaWrite> FolderMedia::replace(const DosParts& path) {
    bool exists = false;
    auto target = hostOf(path, exists);
    if (!target) throw MediaFailure{errkind::FileNotFound, {}};
    // shared_from_this needs the FolderMedia to be held by a shared_ptr already.
    if (building_) return std::make_unique<FolderBuildWrite>(shared_from_this(), *target);
    return std::make_unique<FolderWrite>(shared_from_this(), *target);
}

std::unique_ptr<MediaStream> FolderMedia::stream(const DosParts& path, bool append) {
    bool exists = false;
    auto target = hostOf(path, exists);
    if (!target) throw MediaFailure{errkind::FileNotFound, {}};
    changed();
    sizeUnknown(*target);
    // Appending needs read access too, for the look at the last byte below; otherwise the old
    // contents go at the opening.
    int flags = (append ? O_RDWR : O_WRONLY | O_TRUNC) | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(target->c_str(), flags, 0644);
    if (fd < 0) {
        int err = errno;
        hostFailure(err, "write", *target, writeProtectionOr(err, errkind::Media));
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
    // The file's own length goes in here, the write position into the stream: a 10-byte file that
    // ends in 26 is shown as 10 bytes while the next write goes to byte 9.
    openStreams_[*target] = static_cast<std::uintmax_t>(st.st_size);
    return std::make_unique<FolderStream>(shared_from_this(), *target, fd, size);
}

void FolderMedia::removeFile(const DosParts& path) {
    bool exists = false;
    auto p = hostOf(path, exists);
    if (!p || !exists) throw MediaFailure{errkind::FileNotFound, {}};
    changed();
    sizeUnknown(*p);
    if (::unlink(p->c_str()) != 0) hostFailure(errno, "delete", *p, errkind::Media);
}

void FolderMedia::rename(const DosParts& path, const std::string& newName) {
    bool exists = false;
    auto from = hostOf(path, exists);
    if (!from || !exists) throw MediaFailure{errkind::FileNotFound, {}};
    DosParts renamed = path;
    // `path` needs at least one part here, since the last one is exchanged for the new name.
    renamed.back() = newName;
    bool taken = false;
    auto to = hostOf(renamed, taken);
    // A name that DOS sees is caught here, the entry's own name included; one it does not see is
    // left to renameWithoutReplacing.
    if (!to || taken) throw MediaFailure{errkind::FileNotFound, {}};
    changed();
    sizeUnknown(*from);
    sizeUnknown(*to);
    renameWithoutReplacing(*from, *to);
}

void FolderMedia::makeDirectory(const DosParts& path) {
    bool exists = false;
    auto p = hostOf(path, exists);
    if (!p || exists) throw MediaFailure{errkind::Media, {}};
    changed();
    std::error_code ec;
    // create_directory returns false without an error when a directory already stands there, so
    // EEXIST is put in.
    if (!fs::create_directory(*p, ec)) hostFailure(ec ? ec.value() : EEXIST, "make", *p, errkind::Media);
}

void FolderMedia::removeDirectory(const DosParts& path) {
    bool exists = false;
    auto p = hostOf(path, exists);
    // fs::remove takes a directory just when it is empty on the host, so one that still holds
    // something DOS does not see stays, and the call fails as Media.
    std::error_code ec;
    changed();
    // Empty as DOS sees it; the host path never leaves the folder.
    if (path.empty() || !p || !exists || !fs::remove(*p, ec)) throw MediaFailure{errkind::Media, {}};
}

// A file not there yet is named by the host path it would get; a path whose directory is missing
// gives an empty text.
std::string FolderMedia::identity(const DosParts& path) {
    bool exists = false;
    auto p = hostOf(path, exists);
    return p ? p->string() : std::string();
}

// Kept from one operation to the next, as laying a folder out means listing it again. It is begun
// afresh when the media has changed something, or when the folder's inode, modification time or
// status-change time differs from the one noted.
FolderMedia::Layout& FolderMedia::layout() {
    struct stat st {};
    if (const struct stat* known = folderStat()) st = *known;
    auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    if (!layout_ || layout_->changes != changes_ || layout_->inode != st.st_ino ||
        !same(layout_->modified, st.st_mtim) || !same(layout_->statusChanged, st.st_ctim)) {
        layout_ = Layout{};
        layout_->changes = changes_;
        layout_->inode = st.st_ino;
        layout_->modified = st.st_mtim;
        layout_->statusChanged = st.st_ctim;
    }
    return *layout_;
}

FilePlace FolderMedia::placeOf(const DosParts& path) {
    Held held(*this);
    Layout& l = layout();
    auto at = l.places.find(path);
    if (at == l.places.end()) {
        FolderLister list = [this](const fs::path& dir) { return laidOutEntries(dir); };
        // The answer is kept for each path, also for a file that is not there yet. The `mivo::` is
        // needed because the member of the same name hides the free function.
        at = l.places.emplace(path, mivo::placeOf(list, folder_, path)).first;
    }
    return at->second;
}

long FolderMedia::rootEntryCount() {
    Held held(*this);
    Layout& l = layout();
    if (!l.rootEntries) l.rootEntries = static_cast<long>(laidOutEntries(folder_).size());
    return *l.rootEntries;
}

std::vector<long> FolderMedia::directorySectors(const DosParts& dir) {
    Held held(*this);
    Layout& l = layout();
    auto at = l.sectors.find(dir);
    if (at == l.sectors.end()) {
        FolderLister list = [this](const fs::path& d) { return laidOutEntries(d); };
        at = l.sectors.emplace(dir, directorySectorsOf(list, folder_, dir)).first;
    }
    return at->second;
}

bool FolderMedia::isTemporaryName(std::string_view hostName) {
    if (hostName == kOldTempName) return true;
    if (!hostName.starts_with(kTempPrefix)) return false;
    std::string_view rest = hostName.substr(kTempPrefix.size());
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    // A dot and six characters must follow the digits: "123.abcdef" after the prefix has 3 digits
    // and 3 + 7 = 10 characters.
    return digits > 0 && rest.size() == digits + 7 && rest[digits] == '.';
}

}  // namespace mivo
