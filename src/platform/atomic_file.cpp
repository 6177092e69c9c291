/*
 * Replaces a host file by way of a temporary one, and reads a file whole. Calls to replacementStep
 * sit between the stages of a write, so a test can end the process at a chosen one. One
 * process-wide flag decides whether both the file and its folder are flushed.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace mivo {

namespace {
bool g_syncWrites = true;
}

void setSyncWrites(bool sync) { g_syncWrites = sync; }
bool syncWrites() { return g_syncWrites; }

void replacementStep() {
    // Read once, at the first call. With 1 the process dies before the temporary file exists, with
    // 2 after it is made but before any byte is written.
    static const long killAt = [] {
        const char* v = std::getenv("MIVO_TEST_KILL_AT_STEP");
        return v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    static long step = 0;
    if (killAt > 0 && ++step == killAt) ::kill(::getpid(), SIGKILL);
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view content,
                         std::string& error) {
    std::string tmpl = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    replacementStep();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    auto fail = [&](int err) {
        error = std::strerror(err);
        ::close(fd);
        ::unlink(tmpl.c_str());
        return false;
    };
    ::fchmod(fd, 0644);
    std::size_t done = 0;
    while (done < content.size()) {
        replacementStep();
        // A write may take fewer bytes than asked, so the loop goes on from `done`.
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    replacementStep();
    if (g_syncWrites && ::fsync(fd) != 0) return fail(errno);
    // The `fail` helper is not used from here on, since it would close the descriptor a second
    // time.
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(tmpl.c_str());
        return false;
    }
    replacementStep();
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(tmpl.c_str());
        return false;
    }
    replacementStep();
    if (!g_syncWrites) return true;
    // Flushing the folder makes the rename itself last through a power cut. A bare file name has
    // an empty parent, hence ".".
    int dfd = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool readHostFile(const std::filesystem::path& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    content = ss.str();
    return true;
}

}  // namespace mivo
