// The application diskette's HOME LEDGER: it needs more than 128KB, refuses
// politely with less and runs with more, showing LEDGER.DAT.
#include <gtest/gtest.h>

#include "dos/memory_options/app_program.h"
#include "dos/memory_options/driver_startup.h"
#include "options_bench.h"

namespace mivo::test {
namespace {

MemoryInForce withOption(MemoryOption o) { return memoryInForce(driverStartup({RecordState::Recorded, o}, false)); }

TEST(Ledger, RefusesWithTheSystemBoardMemoryAlone) {
    struct Case {
        const char* name;
        MemoryInForce memory;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"no driver", MemoryInForce{}},
        {"driver with STANDARD", withOption(MemoryOption::Standard)},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The script is empty, so a program that asked for a key would end as -1, not 1.
        ProgramBench bench("");
        bench.env.memory = c.memory;
        EXPECT_EQ(bench.run(runLedger), 1) << c.name;
        EXPECT_EQ(bench.output,
                  "\r\nMivo HOME LEDGER  Version 1.00\r\n"
                  "Memory found: 128KB\r\n"
                  "\r\n"
                  "Sorry: the ledger needs more than\r\n"
                  "128KB of memory to run. Add the\r\n"
                  "memory-expansion option to this\r\n"
                  "diskette, then restart your Mivo.\r\n")
            << c.name;
        EXPECT_EQ(bench.trace.str().find("@wait"), std::string::npos) << c.name << ": no key is asked for";
    }
}

TEST(Ledger, RunsWithTheMemoryExpansion) {
    ProgramBench bench("");
    // The three entries before \x1a, the DOS end-of-file mark, add up to 1189.15; counting GONE as
    // well would give 1190.15. The literal is split after \x1a because a hex escape would take in
    // the digits of 1984.
    writeBytes(bench.disk() / "LEDGER.DAT",
               "1984-01-05,GROCERIES,-42.10\r\n1984-01-06,PAY,1250.00\r\n"
               "1984-01-09,TELEPHONE AND TELEGRAPH,-18.75\r\nnot an entry\r\n\x1a"
               "1984-02-01,GONE,1\r\n");
    // This expansion option leaves programs the least memory, 176KB, which is still above the
    // 128KB limit.
    bench.env.memory = withOption(MemoryOption::Expansion96KDisk);
    EXPECT_EQ(bench.run(runLedger), -1);
    expectGolden("options/ledger_running.dump", bench.dump());
    EXPECT_EQ(bench.output, "");
}

TEST(Ledger, WithoutItsDataItStillRunsAndAnyKeyGivesTheScreenBack) {
    ProgramBench bench("q");
    bench.env.memory = withOption(MemoryOption::Expansion);
    EXPECT_EQ(bench.run(runLedger), 0);
    EXPECT_NE(bench.trace.str().find("@key q"), std::string::npos);
    const Screen& s = bench.machine.screen;
    // The running ledger's title starts in this cell, so a blank here shows that the screen was
    // cleared.
    EXPECT_EQ(s.at(2, 13), (Cell{' ', 7, 0}));
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_TRUE(s.cursorShown());
    EXPECT_EQ(s.border(), 0);
}

TEST(Ledger, DataLinesAndAmounts) {
    struct Case {
        const char* line;
        bool readable;
        const char* date;
        // The text between the first and the last comma, trimmed, so "RENT, SHARED" keeps its own
        // comma.
        const char* what;
        long long cents;
        const char* shown;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"1984-01-05,GROCERIES,-42.10", true, "1984-01-05", "GROCERIES", -4210, "-42.10"},
        {" 1984-01-06 , PAY , +1250 ", true, "1984-01-06", "PAY", 125000, "1,250.00"},
        {"1984-01-07,RENT, SHARED,-300.5", true, "1984-01-07", "RENT, SHARED", -30050, "-300.50"},
        {"1984-01-08,BIG,999999.99", true, "1984-01-08", "BIG", 99999999, "999,999.99"},
        {"1984-01-08,TOO BIG,1000000", false, "", "", 0, ""},
        {"1984-01-08,CENTS,0.125", false, "", "", 0, ""},
        {"1984-01-08,DOT,5.", false, "", "", 0, ""},
        {"1984-01-08,NONE,", false, "", "", 0, ""},
        {"NO COMMAS", false, "", "", 0, ""},
        {"ONE,COMMA", false, "", "", 0, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        Ledger l = parseLedger(c.line);
        // ASSERT, because entries[0] is read below and must exist.
        ASSERT_EQ(l.entries.size(), c.readable ? 1u : 0u) << c.line;
        EXPECT_EQ(l.unreadableLines, c.readable ? 0u : 1u) << c.line;
        if (!c.readable) continue;
        EXPECT_EQ(l.entries[0].date, c.date);
        EXPECT_EQ(l.entries[0].what, c.what);
        EXPECT_EQ(l.entries[0].cents, c.cents);
        EXPECT_EQ(formatAmount(l.entries[0].cents), c.shown);
    }
    EXPECT_EQ(formatAmount(0), "0.00");
    // The whole part of -5 cents is 0 and carries no sign, so the minus has to come from the
    // amount itself.
    EXPECT_EQ(formatAmount(-5), "-0.05");
    EXPECT_EQ(formatAmount(123456789012), "1,234,567,890.12");
}

}  // namespace
}  // namespace mivo::test
