/*
 * Reads drive A: and the shelf for display, without changing the machine.
 */
#include "front/common/shelf_view.h"

namespace mivo {

std::vector<std::string> shelfDiskettes(const Machine& m) { return m.folder.shelfNames(); }

bool disketteInAWriteProtected(const Machine& m) { return m.driveA.writeProtected(); }

std::string disketteLabel(const Machine& m) {
    if (!m.driveA.hasMedia()) return {};
    std::string name = m.disketteName();
    if (!name.empty()) return name;
    // Media without a shelf name shows its path instead.
    return m.driveA.mediaPath()->string();
}

}  // namespace mivo
