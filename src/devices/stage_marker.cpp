/*
 * Keeps one byte in a file, replaced atomically so a reader finds the old value or the new.
 */
#include "devices/stage_marker.h"

#include "devices/atomic_file.h"

namespace mivo {

std::uint8_t StageMarker::read() const {
    std::string content;
    // An unreadable file also gives 0, just like a stored 0.
    if (!readHostFile(file_, content) || content.empty()) return 0;
    return static_cast<std::uint8_t>(content[0]);
}

bool StageMarker::write(std::uint8_t value, std::string& error) {
    return writeFileAtomically(file_, std::string(1, static_cast<char>(value)), error);
}

void StageMarker::erase() {
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

}  // namespace mivo
