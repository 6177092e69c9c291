/*
 * Carries out DOS file operations on a host folder that stands in for a disk. An operation on a
 * path first consumes a planned fault if it is a read or a change, then walks the folder by DOS
 * names to a host path, and only then touches the host. Reading hands out a reader over a copy in
 * memory; a rewrite goes to a temporary file that is renamed over the old one at close; a stream
 * writes in place. These objects keep a plain pointer to their Drive, so it must outlive them and
 * stay where it is. Space is counted in clusters against the mounted capacity.
 */
#include "platform/drive.h"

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
#include "platform/dos_name.h"

namespace fs = std::filesystem;

namespace mivo {
namespace {

// Rounds a size up to whole clusters, as a file occupies them: 0 stays 0, 1 and 1024 give 1024,
// 1025 gives 2048.
std::uintmax_t clusters(std::uintmax_t bytes) {
    return (bytes + kClusterSize - 1) / kClusterSize * kClusterSize;
}

// lstat looks at the link itself, where stat would follow it. A path that can't be examined counts
// as no link.
bool isLink(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The visible entries of a host folder: DOS-named, no links, no temporary files.
std::vector<std::pair<std::string, fs::path>> visibleEntries(const fs::path& dir) {
    // Only the entries that pass the filter are kept, each with its DOS name and real host path.
    // If reading the folder fails part way, the loop ends and what was gathered so far is returned
    // without an error.
    std::vector<std::pair<std::string, fs::path>> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::string dosName = canonicalDosName(p.filename().string());
        // The entry's type comes with the directory listing (no lstat per entry).
        std::error_code linkEc;
        bool link = it->is_symlink(linkEc);
        // The old temporary name has the 8.3 shape, so it is excluded by name. An entry whose type
        // can't be read is hidden just as a link is.
        if (dosName.empty() || dosName == Drive::kOldTempName || link || linkEc) continue;
        out.emplace_back(dosName, p);
    }
    // A host folder is listed in no fixed order and may hold both "Foo.txt" and "FOO.TXT", which
    // share one DOS name. The host name breaks the tie, upper case first in byte order, so
    // resolve(), which takes the first match, picks the same file each time.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.filename() < b.second.filename();
    });
    return out;
}

// Adds up clusters through the whole tree. A subfolder costs one cluster for itself plus its
// contents: a 1500-byte file and a folder holding a 10-byte file make 2048 + 1024 + 1024 = 4096.
// Hidden entries cost nothing, nor does a file whose size can't be read.
std::uintmax_t usedIn(const fs::path& dir) {
    std::uintmax_t used = 0;
    for (const auto& [name, p] : visibleEntries(dir)) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            used += kClusterSize + usedIn(p);
        } else {
            auto sz = fs::file_size(p, ec);
            if (!ec) used += clusters(sz);
        }
    }
    return used;
}

// A temporary file left by a write that never finished: its process is gone
// and no one holds the lock its writer takes. A live run's file is never stale.
bool isStaleTemporary(const fs::path& p) {
    const std::string name = p.filename().string();
    // The fixed old name carries no process number to test, so it counts as stale at once.
    if (name == Drive::kOldTempName) return true;
    if (!Drive::isTemporaryName(name)) return false;
    // The number follows the prefix, and strtol stops at the dot after it.
    const long pid = std::strtol(name.c_str() + Drive::kTempPrefix.size(), nullptr, 10);
    // Signal 0 sends nothing and only asks whether the process exists. EPERM means it does but
    // belongs to another user, so the file is kept.
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO with that name, and O_NOFOLLOW refuses a
    // link.
    int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // The lock is tried without waiting; getting it proves that no writer holds it. Closing the
    // descriptor gives it up again.
    bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unlocked;
}

// Cleans a folder and `depth` levels of folders below it: mount() passes 4, so the mounted folder
// and four levels down are visited. Links are skipped, which keeps the removal inside the mounted
// folder.
void removeStaleTemps(const fs::path& dir, int depth) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (isLink(p)) continue;
        if (isStaleTemporary(p)) {
            // A failed removal does not end the walk, because the loop's increment sets `ec` anew
            // before it is tested.
            fs::remove(p, ec);
        } else if (depth > 0 && fs::is_directory(p, ec)) {
            removeStaleTemps(p, depth - 1);
        }
    }
}

}  // namespace

// Accepts the prefix, at least one digit, a dot and six more characters, the shape openWrite()
// gives its files. In "~MIVOTMP.123.aB3xYz" the rest after the prefix has 3 digits and 10
// characters, which is 3 + 7. The length is compared before the dot is looked at, so the index
// stays in range.
bool Drive::isTemporaryName(std::string_view hostName) {
    if (hostName == kOldTempName) return true;
    if (!hostName.starts_with(kTempPrefix)) return false;
    std::string_view rest = hostName.substr(kTempPrefix.size());
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    return digits > 0 && rest.size() == digits + 7 && rest[digits] == '.';
}

// Takes the folder without complaint even if it does not exist; readyFolder() reports that at the
// first use. The folder must be set before the cleanup, since writeProtected() reads it.
void Drive::mount(const fs::path& folder, std::optional<std::uintmax_t> capacity) {
    folder_ = folder;
    capacity_ = capacity;
    if (timing_) timing_->diskChanged();
    std::error_code ec;
    if (fs::is_directory(folder, ec) && !writeProtected()) removeStaleTemps(folder, 4);
}

void Drive::eject() {
    folder_.reset();
    capacity_.reset();
    if (timing_) timing_->diskChanged();
}

void Drive::fail(int kind, FileOp op, std::string_view name) const {
    throw DiskError{kind, op, letter_, std::string(name)};
}

// Tells the user the host's own reason, then throws the DOS error. Callers pass in `err` already
// saved where cleanup calls could have changed errno.
void Drive::hostFail(int err, const char* doing, const fs::path& hostPath, int kind, FileOp op,
                     std::string_view name, const char* after) const {
    if (tellHost_)
        tellHost_(std::string("drive ") + letter_ + ": the host could not " + doing + " " + hostPath.string() + ": " +
                  std::strerror(err) + "; " + after);
    fail(kind, op, name);
}

// Asks the fault queue whether this operation on this drive is due to fail, and throws the kind it
// names. With no queue nothing is ever injected.
void Drive::checkFault(FileOp op, std::string_view name) {
    if (!faults_) return;
    if (auto kind = faults_->consume(letter_, op)) fail(*kind, op, name);
}

// Checks the folder afresh on each call, so one deleted after mounting becomes NotReady. A path
// that is there but is no folder gives Media.
const fs::path& Drive::readyFolder(FileOp op, std::string_view name) const {
    if (!folder_) fail(errkind::NotReady, op, name);
    struct stat st {};
    if (::stat(folder_->c_str(), &st) != 0) fail(errkind::NotReady, op, name);
    if (!S_ISDIR(st.st_mode)) fail(errkind::Media, op, name);
    return *folder_;
}

// The folder counts as protected when none of the owner, group and other write bits is set: 0555
// is protected, 0755 is not. A missing folder gives false, leaving readyFolder() to report it.
bool Drive::writeProtected() const {
    if (!folder_) return false;
    struct stat st {};
    if (::stat(folder_->c_str(), &st) != 0) return false;
    return (st.st_mode & 0222) == 0;
}

// Walks the path one component at a time from the mounted folder, matching against
// visibleEntries(), so hidden entries can't be named. It returns nullopt for a bad path or a
// missing parent. `lastExists` tells the caller whether the returned path was found or is only
// where a new file would go.
std::optional<fs::path> Drive::resolve(std::string_view dosPath, FileOp op, bool allowMissingLast,
                                       bool& lastExists) {
    const fs::path& root = readyFolder(op, dosPath);
    if (timing_) timing_->searchDirectory(root);
    lastExists = false;
    std::vector<std::string> parts;
    if (!splitDosPath(dosPath, parts)) return std::nullopt;
    fs::path cur = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        std::optional<fs::path> found;
        for (const auto& [name, p] : visibleEntries(cur)) {
            if (name == parts[i]) {
                found = p;
                break;
            }
        }
        // For "SUB\NEW.BAS" a missing NEW.BAS may give a path inside SUB, but a missing SUB always
        // gives nullopt.
        if (!found) {
            if (last && allowMissingLast) return cur / parts[i];
            return std::nullopt;
        }
        std::error_code ec;
        if (!last && !fs::is_directory(*found, ec)) return std::nullopt;
        cur = *found;
    }
    lastExists = true;
    return cur;
}

// Turns a drive that is not ready into nullopt, where the other queries let the DiskError through.
std::optional<fs::path> Drive::hostPath(std::string_view dosPath) {
    bool exists = false;
    try {
        auto p = resolve(dosPath, FileOp::Other, false, exists);
        return exists ? p : std::nullopt;
    } catch (const DiskError&) {
        return std::nullopt;
    }
}

bool Drive::exists(std::string_view dosPath) {
    bool found = false;
    auto p = resolve(dosPath, FileOp::Other, false, found);
    std::error_code ec;
    return p && found && fs::is_regular_file(*p, ec);
}

bool Drive::isDirectory(std::string_view dosPath) {
    std::vector<std::string> parts;
    // An empty path or one of slashes alone means the root, which needs only a ready drive and no
    // lookup.
    if (dosPath.find_first_not_of("\\/") == std::string_view::npos) {
        readyFolder(FileOp::Other, dosPath);
        return true;
    }
    bool found = false;
    auto p = resolve(dosPath, FileOp::Other, false, found);
    std::error_code ec;
    return p && found && fs::is_directory(*p, ec);
}

std::vector<DosEntry> Drive::list(std::string_view dosDir) {
    fs::path dir = readyFolder(FileOp::Other, dosDir);
    // A named folder has its directory search timed inside resolve(); the root skips resolve(), so
    // the branch below charges it.
    if (dosDir.find_first_not_of("\\/") != std::string_view::npos) {
        bool found = false;
        auto p = resolve(dosDir, FileOp::Other, false, found);
        std::error_code ec;
        if (!p || !found || !fs::is_directory(*p, ec)) fail(errkind::FileNotFound, FileOp::Other, dosDir);
        dir = *p;
    } else if (timing_) {
        timing_->searchDirectory(dir);
    }
    std::vector<DosEntry> out;
    for (const auto& [name, p] : visibleEntries(dir)) {
        std::error_code ec;
        DosEntry e;
        e.name = name;
        e.isDirectory = fs::is_directory(p, ec);
        if (!e.isDirectory) {
            if (!fs::is_regular_file(p, ec)) continue;
            // A file being streamed shows the size it had when it was opened, not what has been
            // written since. The lookup works because openStream() stores the path in the form
            // that visibleEntries() yields.
            auto open = openStreams_.find(p);
            e.size = open != openStreams_.end() ? open->second : fs::file_size(p, ec);
        }
        out.push_back(e);
    }
    return out;
}

std::uintmax_t Drive::usedBytes() { return usedIn(readyFolder(FileOp::Other, "")); }

// The used space is measured before the capacity is looked at, so a drive that is not ready throws
// even when it has no limit. A host folder can hold more than the capacity; the answer is then 0,
// as the unsigned subtraction would wrap.
std::optional<std::uintmax_t> Drive::freeBytes() {
    std::uintmax_t used = usedBytes();
    if (!capacity_) return std::nullopt;
    return used >= *capacity_ ? 0 : *capacity_ - used;
}

// Reads the whole file into memory and closes the host file before returning, so later changes on
// the host do not reach the reader. The time for all its bytes is charged here, while faults on
// later records come up as the reader advances.
FileReader Drive::openRead(std::string_view dosPath) {
    checkFault(FileOp::ReadOpen, dosPath);
    bool found = false;
    auto p = resolve(dosPath, FileOp::ReadOpen, false, found);
    std::error_code ec;
    if (!p || !found || !fs::is_regular_file(*p, ec)) fail(errkind::FileNotFound, FileOp::ReadOpen, dosPath);
    // Only a regular file is read (a FIFO or device put there is never waited
    // on), and no more than the disk can hold.
    int fd = ::open(p->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // The file may vanish between the check above and this open; that is still reported as a
    // missing file.
    if (fd < 0 && errno == ENOENT) fail(errkind::FileNotFound, FileOp::ReadOpen, dosPath);
    if (fd < 0) hostFail(errno, "read", *p, errkind::Media, FileOp::ReadOpen, dosPath);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(errkind::FileNotFound, FileOp::ReadOpen, dosPath);
    }
    ::fcntl(fd, F_SETFL, 0);
    std::string data, why;
    bool whole = readAtMost(fd, capacity_.value_or(kHostFileLimit), data, why);
    ::close(fd);
    if (!whole) fail(errkind::Media, FileOp::ReadOpen, dosPath);
    if (timing_) timing_->readFile(*p, 0, data.size());
    return FileReader(this, std::string(dosPath), std::move(data));
}

// Checks everything that can refuse the write before creating the temporary file. The target
// itself stays untouched until FileWriter::close() renames the new copy over it.
FileWriter Drive::openWrite(std::string_view dosPath) {
    checkFault(FileOp::WriteOpen, dosPath);
    bool exists = false;
    auto target = resolve(dosPath, FileOp::WriteOpen, true, exists);
    if (!target) fail(errkind::FileNotFound, FileOp::WriteOpen, dosPath);
    std::error_code ec;
    if (exists && fs::is_directory(*target, ec)) fail(errkind::Media, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    // On the diskette a rewrite frees the old file's clusters and writes them
    // again; the host still writes the new copy beside the old and swaps.
    std::optional<std::uintmax_t> room = roomReplacing(*target, exists);
    if (room && *room < kClusterSize) fail(errkind::DiskFull, FileOp::WriteOpen, dosPath);
    // The temporary file lies in the target's own folder because a rename can't cross file
    // systems. mkostemp replaces the six X's in this string, which thereby becomes the real name.
    std::string tmp = (target->parent_path() / kTempPrefix).string() + std::to_string(::getpid()) + ".XXXXXX";
    replacementStep();
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd >= 0) {
        ::fchmod(fd, 0644);
        ::flock(fd, LOCK_EX | LOCK_NB);  // held while the write lasts: the file is live
    }
    if (fd < 0) {
        hostFail(errno, "write", tmp,
                 errno == EACCES || errno == EROFS || errno == EPERM ? errkind::WriteProtected : errkind::Media,
                 FileOp::WriteOpen, dosPath);
    }
    return FileWriter(this, std::string(dosPath), tmp, *target, fd, room);
}

// With 2048 bytes free and an old file of 1500 bytes, which holds 2048, the new content may fill
// 4096.
std::optional<std::uintmax_t> Drive::roomReplacing(const fs::path& target, bool exists) {
    if (!capacity_) return std::nullopt;
    std::uintmax_t room = *freeBytes();
    std::error_code ec;
    if (exists && fs::is_regular_file(target, ec)) {
        auto size = fs::file_size(target, ec);
        if (!ec) room += clusters(size);
    }
    return room;
}

// Opens the target itself, so without `append` the old content is gone as soon as this returns.
// The refusals come before the open, while the file is still whole.
StreamWriter Drive::openStream(std::string_view dosPath, bool append) {
    checkFault(FileOp::WriteOpen, dosPath);
    bool exists = false;
    auto target = resolve(dosPath, FileOp::WriteOpen, true, exists);
    if (!target) fail(errkind::FileNotFound, FileOp::WriteOpen, dosPath);
    std::error_code ec;
    if (exists && !fs::is_regular_file(*target, ec)) fail(errkind::Media, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    std::optional<std::uintmax_t> room = roomReplacing(*target, exists);
    // A new file needs a directory entry and its first cluster.
    if (!exists && room && *room < kClusterSize) fail(errkind::DiskFull, FileOp::WriteOpen, dosPath);
    // Appending needs read access too, because the last byte is examined below.
    int flags = (append ? O_RDWR : O_WRONLY | O_TRUNC) | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(target->c_str(), flags, 0644);
    if (fd < 0) {
        hostFail(errno, "write", *target,
                 errno == EACCES || errno == EROFS || errno == EPERM ? errkind::WriteProtected : errkind::Media,
                 FileOp::WriteOpen, dosPath);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(errkind::Media, FileOp::WriteOpen, dosPath);
    }
    auto size = static_cast<std::uintmax_t>(st.st_size);
    if (append && size > 0) {
        // A 26 that ends the file is its end-of-text mark: written over.
        char last = 0;
        // For a 10-byte file ending in 26 the next write goes to offset 9, over the mark. Nothing
        // is cut off here, so the mark stays if nothing is written.
        if (::pread(fd, &last, 1, static_cast<off_t>(size - 1)) == 1 && last == '\x1a') --size;
    }
    // Records the full size, end mark included, until StreamWriter::release() takes the entry out.
    openStreams_[*target] = static_cast<std::uintmax_t>(st.st_size);
    return StreamWriter(this, std::string(dosPath), *target, fd, size, room);
}

void Drive::remove(std::string_view dosPath) {
    checkFault(FileOp::WriteOpen, dosPath);
    bool found = false;
    auto p = resolve(dosPath, FileOp::WriteOpen, false, found);
    std::error_code ec;
    if (!p || !found || !fs::is_regular_file(*p, ec)) fail(errkind::FileNotFound, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    // The time is charged while the file is still in its folder, since its place is worked out
    // from there.
    if (timing_) timing_->updateDirectory(*p);
    if (::unlink(p->c_str()) != 0) hostFail(errno, "delete", *p, errkind::Media, FileOp::WriteOpen, dosPath);
}

// An existing name or a missing parent gives Media. On a drive with a capacity the new folder
// needs one free cluster, matching what usedIn() counts for it.
void Drive::makeDirectory(std::string_view dosPath) {
    checkFault(FileOp::WriteOpen, dosPath);
    bool exists = false;
    auto p = resolve(dosPath, FileOp::WriteOpen, true, exists);
    if (!p || exists) fail(errkind::Media, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    if (capacity_ && *freeBytes() < kClusterSize) fail(errkind::DiskFull, FileOp::WriteOpen, dosPath);
    std::error_code ec;
    if (timing_) timing_->updateDirectory(*p);
    // create_directory returns false without an error when the folder is already there, so EEXIST
    // stands in as the reason.
    if (!fs::create_directory(*p, ec))
        hostFail(ec ? ec.value() : EEXIST, "make", *p, errkind::Media, FileOp::WriteOpen, dosPath);
}

void Drive::timeLoading(std::string_view dosPath, std::uintmax_t from) {
    if (!timing_ || !folder_) return;
    try {
        bool found = false;
        auto p = resolve(dosPath, FileOp::Other, false, found);
        std::error_code ec;
        std::uintmax_t size = p && found ? fs::file_size(*p, ec) : 0;
        // Size 0 stands for a file not found, so the comparison also guards the use of `p`, and it
        // keeps the subtraction from wrapping: 500 bytes from 100 on charge 400.
        if (!ec && size > from) timing_->readFile(*p, from, size - from);
    } catch (const DiskError&) {
        // No diskette, or not a DOS one: there is nothing to read.
    }
}

// ---- FileReader

void FileReader::enterRecord() {
    // `recordsRead_` starts at 1, so the first 128 bytes take no Read fault of their own. Position
    // 128 is record 1, which checks once and raises the count to 2. If the check throws, the count
    // stays, and another try at that record checks again. A seek past several records makes one
    // check and marks those skipped as read.
    std::size_t record = pos_ / 128;
    if (record >= recordsRead_) {
        drive_->checkFault(FileOp::Read, name_);
        recordsRead_ = record + 1;
    }
}

int FileReader::peek() {
    if (pos_ >= data_.size()) return -1;
    enterRecord();
    // The cast keeps byte 255 apart from the -1 that means the end.
    return static_cast<unsigned char>(data_[pos_]);
}

int FileReader::get() {
    // A fault thrown by peek() leaves the position where it was.
    int c = peek();
    if (c >= 0) ++pos_;
    return c;
}

std::string FileReader::readAll() {
    std::string out;
    while (!atEnd()) {
        enterRecord();
        // From position 100 the first piece is 28 bytes, up to 128; later pieces are whole records
        // until the data ends.
        std::size_t recordEnd = std::min(data_.size(), (pos_ / 128 + 1) * 128);
        out.append(data_, pos_, recordEnd - pos_);
        pos_ = recordEnd;
    }
    return out;
}

// The host file was closed in openRead(), so only a planned Close fault can fail here.
void FileReader::close() { drive_->checkFault(FileOp::Close, name_); }

// ---- FileWriter

FileWriter::FileWriter(FileWriter&& o) noexcept
    : drive_(o.drive_), name_(std::move(o.name_)), tmp_(std::move(o.tmp_)),
      target_(std::move(o.target_)), fd_(o.fd_), room_(o.room_), written_(o.written_) {
    // The source gives up the descriptor, so its destructor does not delete the temporary file
    // that the new object now owns.
    o.fd_ = -1;
}

FileWriter::~FileWriter() { abandon(); }

// Drops the unfinished copy and leaves the target as it was. The descriptor doubles as the mark of
// a live writer, so calling this again does nothing, and a later append() fails with Media.
void FileWriter::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tmp_.c_str());
        fd_ = -1;
    }
}

void FileWriter::append(std::string_view bytes, FileOp op) {
    if (fd_ < 0) drive_->fail(errkind::Media, op, name_);
    // The limit applies to the whole file, not to this piece: 1000 bytes written plus 30 need
    // 2048, which does not fit a room of 1024.
    if (room_ && clusters(written_ + bytes.size()) > *room_) {
        abandon();
        drive_->fail(errkind::DiskFull, op, name_);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        replacementStep();
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, as closing and unlinking in abandon() may change errno.
            int err = errno;
            abandon();
            drive_->hostFail(err, "write", target_, err == ENOSPC ? errkind::DiskFull : errkind::Media, op, name_);
        }
        // A write may take fewer bytes than asked; the loop goes on with the rest.
        done += static_cast<std::size_t>(n);
    }
    written_ += bytes.size();
}

void FileWriter::write(std::string_view bytes) {
    if (drive_->faults_) {
        // Asks the queue directly instead of through checkFault(), which would throw before the
        // temporary file could be dropped.
        if (auto kind = drive_->faults_->consume(drive_->letter_, FileOp::Write)) {
            abandon();
            drive_->fail(*kind, FileOp::Write, name_);
        }
    }
    append(bytes, FileOp::Write);
}

// Finishes the new copy in a fixed order: trailer, flush, close, rename, flush of the folder. The
// data is flushed before the rename so that a crash can't leave the target's name on content that
// never reached the disk. A failure up to and including the rename removes the temporary file and
// leaves the old target.
std::uintmax_t FileWriter::close(std::string_view trailer) {
    if (drive_->faults_) {
        if (auto kind = drive_->faults_->consume(drive_->letter_, FileOp::Close)) {
            abandon();
            drive_->fail(*kind, FileOp::Close, name_);
        }
    }
    append(trailer, FileOp::Close);
    // The sectors reach the diskette before the new file replaces the old.
    if (drive_->timing_) drive_->timing_->writeFile(target_, written_);
    replacementStep();
    bool synced = !syncWrites() || ::fsync(fd_) == 0;
    int err = synced ? 0 : errno;
    bool closed = ::close(fd_) == 0;  // closed even when the flush failed
    // The first failure is the one reported; a failed close counts only if the flush worked.
    if (!closed && synced) err = errno;
    // From here abandon() does nothing, so the failure branches below unlink the temporary file
    // themselves.
    fd_ = -1;
    if (!synced || !closed) {
        ::unlink(tmp_.c_str());
        drive_->hostFail(err, "write", target_, errkind::Media, FileOp::Close, name_);
    }
    replacementStep();
    // The rename replaces an existing target in one step, so another process sees either the old
    // file or the new one.
    if (::rename(tmp_.c_str(), target_.c_str()) != 0) {
        err = errno;
        ::unlink(tmp_.c_str());
        drive_->hostFail(err, "write", target_, errkind::Media, FileOp::Close, name_);
    }
    replacementStep();
    // The rename itself reaches the disk with the folder's entry.
    if (syncWrites()) {
        // If the folder can't be opened for flushing, that is passed over: the new file is already
        // in place.
        int dfd = ::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    replacementDone();
    return written_;
}

}  // namespace mivo

namespace mivo {

// ---- StreamWriter

StreamWriter::StreamWriter(StreamWriter&& o) noexcept
    : drive_(o.drive_), name_(std::move(o.name_)), host_(std::move(o.host_)), fd_(o.fd_), size_(o.size_),
      room_(o.room_) {
    o.fd_ = -1;
}

// Closes without charging time, checking faults or reporting errors, since a destructor must not
// throw. Call close() to learn of a failure.
StreamWriter::~StreamWriter() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    release();
}

// Lets list() show the real size again. It acts only once the descriptor is gone, and clearing the
// path makes a second call harmless.
void StreamWriter::release() {
    if (fd_ < 0 && !host_.empty()) {
        drive_->openStreams_.erase(host_);
        host_.clear();
    }
}

void StreamWriter::write(std::string_view bytes) {
    if (fd_ < 0) drive_->fail(errkind::Media, FileOp::Write, name_);
    drive_->checkFault(FileOp::Write, name_);
    // A refused write leaves the stream open, so a smaller one may still fit: at size 2000 with
    // room 2048, 100 bytes fail but 48 go in.
    if (room_ && clusters(size_ + bytes.size()) > *room_) drive_->fail(errkind::DiskFull, FileOp::Write, name_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The offset is given explicitly, which is what lets an appended write begin over an end
        // mark.
        ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(size_ + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            drive_->hostFail(err, "write", host_, err == ENOSPC ? errkind::DiskFull : errkind::Media, FileOp::Write,
                             name_, "what was written before stays");
        }
        done += static_cast<std::size_t>(n);
    }
    // Advanced only after the whole piece is written. After a failure part way, the next write
    // starts again at the same offset.
    size_ += bytes.size();
}

void StreamWriter::close() {
    // A second close returns at once, with no further time charged or fault consumed.
    if (fd_ < 0) return;
    // The buffered output and the directory entry reach the diskette.
    if (drive_->timing_) drive_->timing_->writeFile(host_, size_);
    bool closed = ::close(fd_) == 0;
    int err = errno;
    fd_ = -1;
    release();
    drive_->checkFault(FileOp::Close, name_);
    if (!closed) drive_->hostFail(err, "write", host_, errkind::Media, FileOp::Close, name_, "what was written before stays");
}

}  // namespace mivo
