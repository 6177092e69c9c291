// The application diskette's planner: it needs more than 128KB, refuses
// politely with less and runs with more.
#include <gtest/gtest.h>

#include "dos/options/app_program.h"
#include "dos/options/driver_startup.h"
#include "options_bench.h"

namespace mivo::test {
namespace {

TEST(Planner, RefusesWithTheSystemBoardMemoryAlone) {
    struct Case {
        const char* name;
        MemoryInForce memory;
    };
    const std::vector<Case> cases = {
        {"no driver", MemoryInForce{}},
        {"driver with STANDARD", memoryInForce(driverStartup({RecordState::Recorded, MemoryOption::Standard}, false))},
    };
    for (const Case& c : cases) {
        ProgramBench bench("");
        bench.env.memory = c.memory;
        EXPECT_EQ(bench.run(runPlanner), 1) << c.name;
        EXPECT_EQ(bench.output,
                  "\r\nMivo Home Planner  Version 1.00\r\n"
                  "Memory found: 128KB\r\n"
                  "\r\n"
                  "Sorry: the planner needs more than\r\n"
                  "128KB of memory to run. Add the\r\n"
                  "memory-expansion option to this\r\n"
                  "diskette, then restart your Mivo.\r\n")
            << c.name;
        EXPECT_EQ(bench.trace.str().find("@wait"), std::string::npos) << c.name << ": no key is asked for";
    }
}

TEST(Planner, RunsWithTheMemoryExpansion) {
    ProgramBench bench("");
    bench.env.memory = memoryInForce(driverStartup({RecordState::Recorded, MemoryOption::Expansion96KDisk}, false));
    EXPECT_EQ(bench.run(runPlanner), -1);
    expectGolden("options/planner_running.dump", bench.dump());
    EXPECT_EQ(bench.output, "");
}

TEST(Planner, AnyKeyGivesTheScreenBackToDos) {
    ProgramBench bench("q");
    bench.env.memory = memoryInForce(driverStartup({RecordState::Absent, kDefaultMemoryOption}, false));
    EXPECT_EQ(bench.run(runPlanner), 0);
    const Screen& s = bench.machine.screen;
    EXPECT_EQ(s.at(2, 12), (Cell{' ', 7, 0}));
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_TRUE(s.cursorShown());
    EXPECT_EQ(s.border(), 0);
}

}  // namespace
}  // namespace mivo::test
