// What the memory-option programs (SIZEUP, QSEL and the application) get from
// the DOS that runs them. Keeping it to this lets them run on their own in
// tests, with any source of keys.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "dos/memory_options/memory_option.h"
#include "machine/machine.h"

namespace mivo {

struct ProgramEnv {
    explicit ProgramEnv(Machine& m) : machine(m) {}
    Machine& machine;
    char currentDrive = 'A';
    Drive* drive = nullptr;       // the current drive; nullptr when the machine has none
    Drive* memoryDisk = nullptr;  // drive C: while a memory disk is set up
    MemoryInForce memory;
    // Blocks until a key comes (DOS traces the wait and the key).
    std::function<std::string()> readKey;
    // DOS standard output: the teletype, or what a redirection captures.
    std::function<void(std::string_view)> out;
};

}  // namespace mivo
