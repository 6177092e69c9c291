// Writing a run of bytes into a host file at a place, whole.
#pragma once
#include <sys/types.h>

#include <string_view>

namespace mivo {

// Writes all of `bytes` into `fd` at offset `at` (a short write goes on, an
// interrupted one is tried again); the host's error number, 0 when done.
int writeAllAt(int fd, std::string_view bytes, off_t at);

}  // namespace mivo
