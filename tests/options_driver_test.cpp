// The memory options' layouts and the driver's start-up: what it reads from
// the record and the lines it shows.
#include <gtest/gtest.h>

#include "dos/memory_options/driver_startup.h"

namespace mivo::test {
namespace {

// Checks the table of options first, then what the driver makes of each reading of the record. The
// first test steps nextOption from STANDARD alongside a table, so order, names and sizes are
// checked together. The second gives driverStartup a reading and the state of drive C:, then
// follows the result two ways: through driverStartupLines to the text shown, and through
// memoryInForce to what programs get. It all works on plain values, with no machine or diskette.
TEST(MemoryOptions, WalkthroughOrderNamesAndLayouts) {
    struct Case {
        const char* name;
        // In every expansion row the three sizes add up to 400, as in 384 + 0 + 16 or 176 + 128 +
        // 96: a larger video buffer or a memory disk is paid for out of program memory.
        int programKb, diskKb, videoKb;
    };
    // clang-format off
    const Case cases[kMemoryOptionCount] = {
        {"STANDARD", 128, 0, 16},
        {"MEMORY EXPANSION", 384, 0, 16},
        {"MEMORY EXPANSION W/MEMORY DISK", 256, 128, 16},
        {"MEMORY EXPANSION 32K VIDEO", 368, 0, 32},
        {"MEMORY EXPANSION 32K VIDEO W/MEMORY DISK", 240, 128, 32},
        {"MEMORY EXPANSION 96K VIDEO", 304, 0, 96},
        {"MEMORY EXPANSION 96K VIDEO W/MEMORY DISK", 176, 128, 96},
    };
    // clang-format on
    MemoryOption o = MemoryOption::Standard;
    for (int i = 0; i < kMemoryOptionCount; ++i, o = nextOption(o)) {
        EXPECT_EQ(o, optionAt(i));
        EXPECT_EQ(optionName(o), cases[i].name);
        // The name must lead back to the same option, since the name is what the record file
        // holds.
        EXPECT_EQ(optionNamed(cases[i].name), o);
        MemoryLayout l = layoutOf(o);
        EXPECT_EQ(l.expansion, i != 0) << cases[i].name;
        EXPECT_EQ(l.programKb, cases[i].programKb) << cases[i].name;
        EXPECT_EQ(l.memoryDiskKb, cases[i].diskKb) << cases[i].name;
        EXPECT_EQ(l.videoKb, cases[i].videoKb) << cases[i].name;
    }
    // Seven steps have been taken by now, so the last option must lead back to the first.
    EXPECT_EQ(o, MemoryOption::Standard) << "the space bar goes round";
}

TEST(DriverStartup, LinesForEachReadingOfTheRecord) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        // Absent and Unreadable come with the default option, so they give the same layout and
        // differ only in the lines shown.
        RecordReading record;
        // When true, no memory disk is made and its share goes back to programs: 32K VIDEO
        // W/MEMORY DISK then has 240 + 128 = 368KB.
        bool driveCTaken;
        Lines lines;
        bool disk;
        int programKb;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"no record: the default",
         {RecordState::Absent, kDefaultMemoryOption},
         false,
         {"Mivo Memory Expansion  Version 1.00", "  Option: MEMORY EXPANSION (default)",
          "  Memory for programs: 384KB", "  Memory disk:         none", "  Video buffer:        16KB"},
         false,
         384},
        {"standard",
         {RecordState::Recorded, MemoryOption::Standard},
         false,
         {"Mivo Memory Expansion  Version 1.00", "  Option: STANDARD", "  Memory for programs: 128KB",
          "  Memory disk:         none", "  Video buffer:        16KB"},
         false,
         128},
        {"with the memory disk",
         {RecordState::Recorded, MemoryOption::ExpansionDisk},
         false,
         {"Mivo Memory Expansion  Version 1.00", "  Option: MEMORY EXPANSION", "          W/MEMORY DISK",
          "  Memory for programs: 256KB", "  Memory disk:         C: 128KB", "  Video buffer:        16KB"},
         true,
         256},
        {"96K video with the memory disk",
         {RecordState::Recorded, MemoryOption::Expansion96KDisk},
         false,
         {"Mivo Memory Expansion  Version 1.00", "  Option: MEMORY EXPANSION", "          96K VIDEO W/MEMORY DISK",
          "  Memory for programs: 176KB", "  Memory disk:         C: 128KB", "  Video buffer:        96KB"},
         true,
         176},
        {"memory disk, but C: is taken",
         {RecordState::Recorded, MemoryOption::Expansion32KDisk},
         true,
         {"Mivo Memory Expansion  Version 1.00", "  Option: MEMORY EXPANSION", "          32K VIDEO W/MEMORY DISK",
          "  Memory for programs: 368KB", "  Memory disk:         none (C: in use)", "  Video buffer:        32KB"},
         false,
         368},
        {"unreadable record",
         {RecordState::Unreadable, kDefaultMemoryOption},
         false,
         {"Mivo Memory Expansion  Version 1.00", "  ZORORUR.OPT unreadable: default used",
          "  Option: MEMORY EXPANSION (default)", "  Memory for programs: 384KB", "  Memory disk:         none",
          "  Video buffer:        16KB"},
         false,
         384},
    };
    // clang-format on
    for (const Case& c : cases) {
        DriverStartup s = driverStartup(c.record, c.driveCTaken);
        Lines lines = driverStartupLines(s);
        EXPECT_EQ(lines, c.lines) << c.name;
        // The screen is 40 columns wide. The longest option name fills 40 by itself, so it is
        // shown on two lines.
        for (const std::string& l : lines) EXPECT_LT(l.size(), 40u) << c.name << ": " << l;
        EXPECT_EQ(s.layout.memoryDiskKb > 0, c.disk) << c.name;
        MemoryInForce m = memoryInForce(s);
        // This holds for STANDARD too: the driver counts as loaded even when its layout has no
        // expansion.
        EXPECT_TRUE(m.driverLoaded);
        EXPECT_EQ(m.layout.programKb, c.programKb) << c.name;
    }
}

}  // namespace
}  // namespace mivo::test
