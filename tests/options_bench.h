// A bench for the memory-option programs on their own: a machine with a
// headless key script, a diskette folder in drive A:, and the program
// environment DOS would give them.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "devices/key_names.h"
#include "dos/memory_options/program_env.h"
#include "front/headless/headless_host.h"
#include "front/headless/key_script.h"
#include "front/headless/screen_dump.h"
#include "harness.h"

namespace mivo::test {

class ProgramBench {
  public:
    explicit ProgramBench(const std::string& keys)
        : host_(bursts(keys), &trace), machine(host_, MachineFolder(dir.path())) {
        fs::create_directories(disk());
        machine.driveA.mount(disk(), kDisketteCapacity);
        env.drive = &machine.driveA;
        env.readKey = [this] {
            for (;;) {
                std::string k = machine.keyboard.take();
                if (!k.empty()) {
                    machine.trace("@key " + keyToken(k));
                    return k;
                }
                machine.host.waitForKeys(machine, WaitIdiom::Key);
            }
        };
        env.out = [this](std::string_view text) { output += text; };
    }

    fs::path disk() const { return dir / "disk"; }
    std::string dump() const { return screenDump(machine.screen); }
    // Runs a program until it returns, or until the keys run out (-1).
    template <class Program>
    int run(Program program) {
        try {
            return program(env);
        } catch (const MachineEvent&) {
            return -1;
        }
    }

    TempDir dir;
    std::ostringstream trace;
    std::string output;

  private:
    static std::vector<Burst> bursts(const std::string& keys) {
        std::vector<Burst> b;
        std::string error;
        EXPECT_TRUE(parseKeyScript(keys, b, error)) << error;
        return b;
    }
    HeadlessHost host_;

  public:
    Machine machine;
    ProgramEnv env{machine};
};

}  // namespace mivo::test
