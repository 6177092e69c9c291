// The memory disk, drive C:: set up by a driver at boot, gone at a restart.
#pragma once
#include <cstdint>

#include "dos/session/dos_session.h"

namespace mivo {

// Makes drive C: a memory disk of `kilobytes` on the machine folder's C/.
void setUpMemoryDisk(DosSession& s, std::uintmax_t kilobytes);

// Empties the machine folder's own C/ folder: its regular files only (no
// link, no folder), so nothing outside it is ever touched.
void emptyMemoryDisk(Machine& m);

}  // namespace mivo
