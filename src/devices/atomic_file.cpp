#include "devices/atomic_file.h"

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
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mivo {

namespace {
bool g_syncWrites = true;
bool (*g_replacementHook)() = nullptr;

// A replacement in place whose flush is owed: the new file, kept open to be
// flushed (-1: only its folder's flush is owed), and its path.
struct OwedFlush {
    int fd;
    std::filesystem::path target;
};
std::vector<OwedFlush> g_owed;
std::string g_owedFailure;  // the first flush that failed since last told
// More owed files than this are flushed at once: each holds a descriptor.
constexpr std::size_t kMostOwed = 64;

std::filesystem::path folderOf(const std::filesystem::path& p) {
    return p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
}

}  // namespace

int renameToNewPath(const char* from, const char* to) {
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot: a hard link is as safe, where it has them.
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
#endif
    // No such call (the browser's file system, one process): look, then rename.
    struct stat st {};
    if (::lstat(to, &st) == 0) return EEXIST;
    return ::rename(from, to) == 0 ? 0 : errno;
}

void payOwedReplacements() {
    std::vector<std::filesystem::path> folders;
    for (const OwedFlush& o : g_owed) {
        if (o.fd >= 0 && ::fsync(o.fd) != 0 && g_owedFailure.empty())
            g_owedFailure = "the host could not flush " + o.target.string() + " to its disk: " + std::strerror(errno);
        if (o.fd >= 0) ::close(o.fd);
        std::filesystem::path folder = folderOf(o.target);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
    }
    g_owed.clear();
    for (const auto& folder : folders) {
        int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd < 0) continue;
        ::fsync(dfd);
        ::close(dfd);
    }
}

std::string flushOwedReplacements() {
    payOwedReplacements();
    return std::exchange(g_owedFailure, {});
}

namespace {

// Keeps `fd`, the file just put in place at `target` (-1: only its folder's
// flush), to be flushed later. An earlier owed file at the same path that
// this one replaced (no name holds it any more) need not reach the disk: only
// its folder's flush was owed, and any entry for the path covers that.
void owe(int fd, const std::filesystem::path& target) {
    bool folderOwed = false;
    for (auto it = g_owed.begin(); it != g_owed.end();) {
        struct stat st {};
        if (it->target == target && it->fd >= 0 && ::fstat(it->fd, &st) == 0 && st.st_nlink == 0) {
            ::close(it->fd);
            it = g_owed.erase(it);
            continue;
        }
        folderOwed = folderOwed || it->target == target;
        ++it;
    }
    if (fd < 0 && folderOwed) return;
    // A run that ends without a last wait still leaves its files on the disk.
    static const bool paidAtExit = std::atexit([] { payOwedReplacements(); }) == 0;
    (void)paidAtExit;
    g_owed.push_back({fd, target});
    if (g_owed.size() > kMostOwed) payOwedReplacements();
}

}  // namespace

void oweFolderFlush(const std::filesystem::path& file) {
    if (g_syncWrites) owe(-1, file);
}

void setSyncWrites(bool sync) { g_syncWrites = sync; }
bool syncWrites() { return g_syncWrites; }

void setReplacementHook(bool (*hook)()) { g_replacementHook = hook; }
bool replacementDone() { return !g_replacementHook || g_replacementHook(); }

void replacementStep() {
    static const long killAt = [] {
        const char* v = std::getenv("MIVO_TEST_KILL_AT_STEP");
        return v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    static long step = 0;
    if (killAt > 0 && ++step == killAt) ::kill(::getpid(), SIGKILL);
}

bool AtomicFile::failed(int err, std::string& error) {
    errno_ = err;
    error = std::strerror(err);
    return false;
}

bool AtomicFile::open(const std::filesystem::path& target, std::string& error, unsigned mode,
                      std::string_view temporaryStem) {
    abandon();
    target_ = target;
    errno_ = 0;
    std::string stem = temporaryStem.empty() ? temporaryStemFor(target) : std::string(temporaryStem);
    std::string tmpl = (folderOf(target) / (stem + "XXXXXX")).string();
    replacementStep();
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return failed(errno, error);
    // Held while the file is written: the clean-up of a killed run's
    // leftovers passes over a file that is locked.
    ::flock(fd, LOCK_EX | LOCK_NB);
    fd_ = fd;
    tmp_ = tmpl;
    ::fchmod(fd_, static_cast<mode_t>(mode & 07777));
    return true;
}

bool AtomicFile::write(std::string_view bytes, std::string& error) {
    if (fd_ < 0) return failed(EBADF, error);
    std::size_t done = 0;
    while (done < bytes.size()) {
        replacementStep();
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            abandon();
            return failed(err, error);
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit(std::string& error, CommitTo to, Flush flush) {
    if (fd_ < 0) {
        errno_ = EBADF;
        error = "nothing to write";
        return false;
    }
    const bool now = flush == Flush::Now && g_syncWrites;
    const bool owed = flush == Flush::Owed && g_syncWrites;
    // What was written before reaches the disk before this does.
    if (now) payOwedReplacements();
    replacementStep();
    int err = now && ::fsync(fd_) != 0 ? errno : 0;
    int fd = std::exchange(fd_, -1);
    auto let_go = [&fd] {
        if (fd >= 0) ::close(fd);
        fd = -1;
    };
    if (!owed || err != 0) {
        // Closed even when the flush failed; an owed file stays open to be flushed.
        if (::close(fd) != 0 && err == 0) err = errno;
        fd = -1;
    }
    if (err != 0) {
        ::unlink(tmp_.c_str());
        return failed(err, error);
    }
    if (to == CommitTo::RegularFileOnly) {
        // Something else may have come to stand at the path since it was
        // looked at: only a regular file is ever renamed over.
        struct stat st {};
        if (::lstat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            let_go();
            errno_ = EEXIST;
            error = "it is no longer a regular file";
            ::unlink(tmp_.c_str());
            return false;
        }
    }
    // A file that matters only while this process lives keeps no old
    // version meanwhile: removed first, it spares the host the flush some
    // file systems start when a file is renamed over another.
    if (flush == Flush::Never && to == CommitTo::Any) ::unlink(target_.c_str());
    replacementStep();
    err = to == CommitTo::NewPathOnly ? renameToNewPath(tmp_.c_str(), target_.c_str())
                                      : (::rename(tmp_.c_str(), target_.c_str()) == 0 ? 0 : errno);
    if (err != 0) {
        let_go();
        ::unlink(tmp_.c_str());
        return failed(err, error);
    }
    replacementStep();
    if (now) {
        int dfd = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    if (owed) owe(fd, target_);
    if (!replacementDone()) {
        errno_ = EIO;
        error = "the file is written, but where the machine folder is kept could not save it";
        return false;
    }
    return true;
}

void AtomicFile::abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(tmp_.c_str());
    fd_ = -1;
}

namespace {
constexpr std::string_view kTemporaryTag = ".mivo-";
}  // namespace

std::string temporaryStemFor(const std::filesystem::path& target) {
    return "." + target.filename().string() + std::string(kTemporaryTag) + std::to_string(::getpid()) + ".";
}

namespace {

// Whether `rest` (a name less its stem's fixed part) is a process id, a dot,
// then mkostemp's six characters; the id when it is.
std::optional<long> temporaryProcess(std::string_view rest) {
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0 || digits > 9 || rest.size() != digits + 7 || rest[digits] != '.') return std::nullopt;
    return std::strtol(rest.data(), nullptr, 10);
}

}  // namespace

void removeStaleTemporaries(std::initializer_list<std::filesystem::path> targets) {
    if (targets.size() == 0) return;
    std::vector<std::string> prefixes;
    for (const auto& target : targets)
        prefixes.push_back("." + target.filename().string() + std::string(kTemporaryTag));
    std::error_code ec;
    const auto folder = folderOf(*targets.begin());
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        auto prefix =
            std::find_if(prefixes.begin(), prefixes.end(), [&](const auto& p) { return name.starts_with(p); });
        if (prefix == prefixes.end()) continue;
        std::optional<long> pid = temporaryProcess(std::string_view(name).substr(prefix->size()));
        if (!pid || *pid == ::getpid() || ::kill(static_cast<pid_t>(*pid), 0) == 0 || errno == EPERM) continue;
        int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;  // a link, or gone
        struct stat st {};
        const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale) ::unlink(it->path().c_str());
        ::close(fd);
    }
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view content, std::string& error, CommitTo to,
                         Flush flush) {
    AtomicFile file;
    return file.open(path, error) && file.write(content, error) && file.commit(error, to, flush);
}

int openRegularFile(const std::filesystem::path& path, std::string& error) {
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, 0);
    return fd;
}

bool readAtMost(int fd, std::uintmax_t limit, std::string& content, std::string& error) {
    content.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno == EISDIR ? "it is a folder" : std::strerror(errno);
            return false;
        }
        if (n == 0) return true;
        if (content.size() + static_cast<std::size_t>(n) > limit) {
            error = "it holds more than " + std::to_string(limit) + " bytes";
            return false;
        }
        content.append(buf, static_cast<std::size_t>(n));
    }
}

bool readHostFile(const std::filesystem::path& path, std::string& content, std::string& error, std::uintmax_t limit) {
    int fd = openRegularFile(path, error);
    if (fd < 0) return false;
    bool ok = readAtMost(fd, limit, content, error);
    ::close(fd);
    return ok;
}

bool readHostFile(const std::filesystem::path& path, std::string& content) {
    std::string ignored;
    return readHostFile(path, content, ignored);
}

}  // namespace mivo
