#include "dos/disks/memory_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace mivo {

void setUpMemoryDisk(DosSession& s, std::uintmax_t kilobytes) {
    s.machine.driveC.mount(s.machine.folder.driveC(), kilobytes * 1024);
    s.memoryDisk = true;
}

void emptyMemoryDisk(Machine& m) {
    // C/ is opened without following a link, and its files are removed
    // relative to that folder, so a C/ that is (or becomes) a link to
    // somewhere else is never emptied.
    const fs::path c = m.folder.driveC();
    int dfd = ::open(c.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) {
        if (errno == ENOENT) return;
        throw HostFailure{"power-on cannot empty " + c.string() + ": " +
                          (errno == ELOOP || errno == ENOTDIR ? std::string("it is not a folder")
                                                              : std::string(std::strerror(errno)))};
    }
    DIR* dir = ::fdopendir(dfd);
    if (!dir) {
        ::close(dfd);
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace mivo
