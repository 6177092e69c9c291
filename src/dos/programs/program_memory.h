// Memory for programs, as CHKDSK reports it: the machine's memory for
// programs less what DOS and each command interpreter started as a program
// keep while they run.
#pragma once
#include <cstdint>

#include "dos/session/dos_session.h"

namespace mivo {

// DOS and the first command interpreter's resident part.
inline constexpr std::uintmax_t kDosResidentBytes = 24 * 1024;
// What a second command interpreter keeps while it runs: its resident part
// and its copy of the environment.
inline constexpr std::uintmax_t kInterpreterResidentBytes = 4 * 1024 + kEnvironmentBytes;
// What a command interpreter needs free to start (resident and transient parts).
inline constexpr std::uintmax_t kInterpreterStartBytes = 16 * 1024;

inline std::uintmax_t freeProgramBytes(const DosSession& s) {
    auto total = static_cast<std::uintmax_t>(s.memory.layout.programKb) * 1024;
    std::uintmax_t held =
        kDosResidentBytes + static_cast<std::uintmax_t>(s.nestedInterpreters) * kInterpreterResidentBytes;
    return total > held ? total - held : 0;
}

}  // namespace mivo
