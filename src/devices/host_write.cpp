/*
 * Repeats pwrite until the whole run is stored; the descriptor's own file position stays where it
 * was.
 */
#include "devices/host_write.h"

#include <unistd.h>

#include <cerrno>

namespace mivo {

int writeAllAt(int fd, std::string_view bytes, off_t at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // Zero bytes written sets no errno, and trying again could loop forever.
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace mivo
