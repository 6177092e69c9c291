#include "dos/disks/memory_disk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace mivo {

void setUpMemoryDisk(DosSession& s, std::uintmax_t kilobytes) {
    s.machine.driveC.mount(s.machine.folder.driveC(), kilobytes * 1024);
    s.memoryDisk = true;
}

void emptyMemoryDisk(Machine& m) {
    std::error_code ec;
    for (fs::directory_iterator it(m.folder.driveC(), ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(it->path().c_str());
    }
}

}  // namespace mivo
