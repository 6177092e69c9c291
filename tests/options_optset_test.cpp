// OPTSET's two programs on their own, as OPTSET.BAT runs them: SIZEUP, then
// QSEL on the same screen. Each row prepares the diskette in drive A:, plays
// keys and checks the exit code, the recorded file and the screen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dos/memory_options/driver_startup.h"
#include "dos/memory_options/optset_program.h"
#include "options_bench.h"

namespace mivo::test {
namespace {

// Plays key scripts to the option selector and checks what is left on the screen and on the
// diskette. optset runs both programs on one environment, and ProgramBench::run turns a wait with
// no keys left into -1, so a test can look at the selector while it is still open. The table rows
// check that exit code, record file, beeps and traced writes agree. The other tests cover the
// seven displays, a retry after an injected fault, a run from the memory disk, and the message and
// key functions called directly.
constexpr const char* kNoFile = "(none)";
// The DEVICE line is what loads the driver at boot; the row whose CONFIG.SYS lacks it expects a
// note on the screen.
const std::string kDriverConfig = "DEVICE=ZORORUR.COM\r\n\x1a";

// SIZEUP's result is not used, so the exit code a row sees is QSEL's. When the keys run out, the
// exception passes through here to ProgramBench::run.
int optset(ProgramEnv& env) {
    runSizeup(env);
    return runQsel(env);
}

// The last three members have defaults, so a row names them only when it needs them, and in this
// order: "1, false, true" means one beep on a full diskette that is not write-protected.
struct Row {
    const char* name;
    // Must not be nullptr, unlike golden: it is turned into a std::string to be compared with
    // kNoFile.
    const char* recordBefore;  // content of ZORORUR.OPT, or kNoFile
    std::string config;        // content of CONFIG.SYS ("" : none)
    const char* keys;
    // 0 means the option was recorded, 1 that the selector was left without recording.
    int exit;  // -1: still waiting for a key when the keys ran out
    const char* recordAfter;
    const char* golden;  // nullptr: no golden for this row
    int beeps = 0;
    bool writeProtected = false;
    bool full = false;
};

// Without a readable record the selector starts at MEMORY EXPANSION, the second of seven options.
// One space therefore gives W/MEMORY DISK, two give 32K VIDEO, and six go round to STANDARD. The
// row whose record lacks the \x1a expects it afterwards, which shows that Enter writes the file
// again even for the same option.
const std::vector<Row>& rows() {
    // clang-format off
    static const std::vector<Row> table = {
        {"no record: the default is shown", kNoFile, kDriverConfig, "", -1, kNoFile, "options/optset_default.dump"},
        {"recorded option shown", "OPTION=MEMORY EXPANSION 32K VIDEO\r\n\x1a", kDriverConfig, "", -1,
         "OPTION=MEMORY EXPANSION 32K VIDEO\r\n\x1a", "options/optset_recorded.dump"},
        {"space steps to the memory disk", kNoFile, kDriverConfig, "<Space>", -1, kNoFile,
         "options/optset_step.dump"},
        {"Enter records the option shown", kNoFile, kDriverConfig, "<Space> <Enter>", 0,
         "OPTION=MEMORY EXPANSION W/MEMORY DISK\r\n\x1a", "options/optset_recorded_now.dump"},
        {"Enter records even the option already recorded", "OPTION=STANDARD\r\n", kDriverConfig, "<Enter>", 0,
         "OPTION=STANDARD\r\n\x1a", nullptr},
        {"space goes round to STANDARD", kNoFile, kDriverConfig,
         "<Space> <Space> <Space> <Space> <Space> <Space> <Enter>", 0, "OPTION=STANDARD\r\n\x1a",
         "options/optset_standard.dump"},
        {"Esc leaves the option", "OPTION=STANDARD\r\n\x1a", kDriverConfig, "<Space> <Space> <Esc>", 1,
         "OPTION=STANDARD\r\n\x1a", "options/optset_esc.dump"},
        {"Ctrl+Break leaves the option", kNoFile, kDriverConfig, "<Space> <Ctrl-Break>", 1, kNoFile, nullptr},
        {"other keys beep and change nothing", kNoFile, kDriverConfig, "r <PgDn> x <Esc>", 1, kNoFile, nullptr, 3},
        {"typed ahead: stepped twice and recorded", kNoFile, kDriverConfig, "<Space><Space><Enter>", 0,
         "OPTION=MEMORY EXPANSION 32K VIDEO\r\n\x1a", nullptr},
        {"write-protected: a message, nothing changes", "OPTION=STANDARD\r\n\x1a", kDriverConfig,
         "<Space> <Enter>", -1, "OPTION=STANDARD\r\n\x1a", "options/optset_write_protected.dump", 1, true},
        {"write-protected, then Esc", kNoFile, kDriverConfig, "<Enter> <Esc>", 1, kNoFile, nullptr, 1, true},
        {"full diskette: a message, nothing changes", kNoFile, kDriverConfig, "<Enter>", -1, kNoFile,
         "options/optset_full.dump", 1, false, true},
        {"unreadable record", "OPTION=PLENTY\r\n\x1a", kDriverConfig, "", -1, "OPTION=PLENTY\r\n\x1a",
         "options/optset_unreadable.dump"},
        {"a diskette that does not load the driver gets a note", kNoFile, "FILES=10\r\n\x1a", "", -1, kNoFile,
         "options/optset_no_driver.dump"},
    };
    // clang-format on
    return table;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Optset, StepsAndRecordedFile) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        ProgramBench bench(row.keys);
        // The memory in force is the same for every row, whatever its record says: a record takes
        // effect at the next boot, not while OPTSET runs.
        bench.env.memory = memoryInForce(driverStartup({RecordState::Absent, kDefaultMemoryOption}, false));
        fs::path record = bench.disk() / "ZORORUR.OPT";
        if (std::string(row.recordBefore) != kNoFile) writeBytes(record, row.recordBefore);
        if (!row.config.empty()) writeBytes(bench.disk() / "CONFIG.SYS", row.config);
        // With CONFIG.SYS counted, fewer than 2000 bytes of the capacity are left, and the row
        // expects that to be too little for a record.
        if (row.full) writeBytes(bench.disk() / "BIG.DAT", std::string(kDisketteCapacity - 2000, 'x'));
        // This comes after all the files are written, since the folder takes no new ones from here
        // on. The mode is put back after the run so that the folder can be emptied again.
        if (row.writeProtected) ::chmod(bench.disk().c_str(), 0555);

        // EXPECT rather than ASSERT: a wrong exit code must not skip the chmod that follows.
        EXPECT_EQ(bench.run(optset), row.exit);
        ::chmod(bench.disk().c_str(), 0755);

        if (std::string(row.recordAfter) == kNoFile) {
            EXPECT_FALSE(fs::exists(record));
        } else {
            EXPECT_EQ(readBytes(record), row.recordAfter);
        }
        EXPECT_FALSE(holdsTemporaryFile(bench.disk()));
        EXPECT_EQ(count(bench.trace.str(), "@beep"), static_cast<std::size_t>(row.beeps));
        // Only a completed record leaves this line in the trace; a refused Enter beeps and leaves
        // none.
        EXPECT_EQ(count(bench.trace.str(), "@write A:\\ZORORUR.OPT"), row.exit == 0 ? 1u : 0u);
        if (row.golden) expectGolden(row.golden, bench.dump());
    }
}

// The space bar shows the seven options in the walkthrough's order, with its
// label lines in the diskette outline, and what each gives beside it.
TEST(Optset, SpaceBarShowsTheSevenOptionsInOrder) {
    // A row is 40 columns: 20 for gives, a blank and a bar, 16 for the label, then a bar and a
    // blank. Both texts are padded to full width because the whole row is compared.
    struct Shown {
        const char* gives[3];  // columns 1 to 20
        const char* label[3];  // columns 23 to 38
    };
    // clang-format off
    const Shown expected[] = {
        {{"Programs  256KB     ", "Disk C:   128KB     ", "Video     16KB      "},
         {"MEMORY EXPANSION", "                ", "  W/MEMORY DISK "}},
        {{"Programs  368KB     ", "Disk C:   none      ", "Video     32KB      "},
         {"MEMORY EXPANSION", "    32K VIDEO   ", "                "}},
        {{"Programs  240KB     ", "Disk C:   128KB     ", "Video     32KB      "},
         {"MEMORY EXPANSION", "    32K VIDEO   ", "  W/MEMORY DISK "}},
        {{"Programs  304KB     ", "Disk C:   none      ", "Video     96KB      "},
         {"MEMORY EXPANSION", "    96K VIDEO   ", "                "}},
        {{"Programs  176KB     ", "Disk C:   128KB     ", "Video     96KB      "},
         {"MEMORY EXPANSION", "    96K VIDEO   ", "  W/MEMORY DISK "}},
        {{"Programs  128KB     ", "Disk C:   none      ", "Video     16KB      "},
         {"    STANDARD    ", "                ", "                "}},
        {{"Programs  384KB     ", "Disk C:   none      ", "Video     16KB      "},
         {"MEMORY EXPANSION", "                ", "                "}},
    };
    // clang-format on
    std::string keys;
    // Each pass starts a new bench and replays all the spaces so far, so the nth display is
    // reached from the record by n - 1 steps.
    for (const Shown& shown : expected) {
        SCOPED_TRACE(keys);
        ProgramBench bench(keys);
        // The record sets the starting point, which is why the list begins with W/MEMORY DISK and
        // ends with the option just before it.
        writeBytes(bench.disk() / "ZORORUR.OPT", "OPTION=MEMORY EXPANSION W/MEMORY DISK\r\n\x1a");
        EXPECT_EQ(bench.run(optset), -1);
        std::string d = bench.dump();
        for (int i = 0; i < 3; ++i) {
            std::string want = std::string(shown.gives[i]) + " │" + shown.label[i] + "│ ";
            EXPECT_EQ(dumpRow(d, 12 + i), want);
        }
        keys += " <Space>";
    }
}

// After a refusal the selector stays: once the diskette can be written
// (the tab flipped, a diskette with room put in), Enter records.
TEST(Optset, EnterAgainAfterARefusalRecords) {
    for (int kind : {errkind::WriteProtected, errkind::DiskFull, errkind::NotReady, errkind::Media}) {
        SCOPED_TRACE(kind);
        ProgramBench bench("<Enter> <Enter>");
        // The fault must be used up by the first attempt to open the file for writing: the first
        // Enter is refused with one beep, and the second one records.
        bench.machine.faults.add({'A', FileOp::WriteOpen, kind});
        EXPECT_EQ(bench.run(optset), 0);
        EXPECT_EQ(readBytes(bench.disk() / "ZORORUR.OPT"), "OPTION=MEMORY EXPANSION\r\n\x1a");
        EXPECT_EQ(count(bench.trace.str(), "@beep"), 1u);
        std::string d = bench.dump();
        EXPECT_EQ(dumpRow(d, 17), "The option is recorded in drive A:.     ");
        // A refusal takes two lines and the success message only one, so the second row has to be
        // blanked.
        EXPECT_EQ(dumpRow(d, 18), std::string(40, ' ')) << "the refusal's lines are gone";
    }
}

TEST(Optset, RefusalMessages) {
    EXPECT_EQ(recordFailureText(RecordOutcome::WriteProtected, 'A').line1, "The diskette in A: is write-protected.");
    EXPECT_EQ(recordFailureText(RecordOutcome::DiskFull, 'A').line1, "The diskette in A: is full.");
    EXPECT_EQ(recordFailureText(RecordOutcome::NotReady, 'A').line1, "There is no diskette in drive A:");
    EXPECT_EQ(recordFailureText(RecordOutcome::Failed, 'A').line1, "The diskette in A: cannot be written.");
    for (RecordOutcome o :
         {RecordOutcome::WriteProtected, RecordOutcome::DiskFull, RecordOutcome::NotReady, RecordOutcome::Failed}) {
        EXPECT_EQ(recordFailureText(o, 'A').line2, "Nothing was changed.");
        EXPECT_LT(recordFailureText(o, 'A').line1.size(), 40u);
    }
}

TEST(Optset, TheMemoryDiskIsNoPlaceForTheRecord) {
    ProgramBench bench("<Enter>");
    fs::create_directories(bench.dir / "C");
    // 128KB is the size that the layouts give the memory disk.
    bench.machine.driveC.mount(bench.dir / "C", 128 * 1024);
    // The program is started from C:, and drive and memoryDisk point to the same drive, which is
    // how the environment describes a run from the memory disk.
    bench.env.currentDrive = 'C';
    bench.env.drive = &bench.machine.driveC;
    bench.env.memoryDisk = &bench.machine.driveC;
    bench.env.memory = memoryInForce(driverStartup({RecordState::Recorded, MemoryOption::ExpansionDisk}, false));
    // On a diskette this Enter would record and give 0; here the run ends with 1 and no file is
    // made.
    EXPECT_EQ(bench.run(optset), 1);
    EXPECT_FALSE(fs::exists(bench.dir / "C" / "ZORORUR.OPT"));
    expectGolden("options/optset_drive_c.dump", bench.dump());
}

TEST(Optset, KeyActions) {
    EXPECT_EQ(selectorAction(" "), SelectorAction::Next);
    EXPECT_EQ(selectorAction("\r"), SelectorAction::Record);
    EXPECT_EQ(selectorAction("\x1b"), SelectorAction::Leave);
    EXPECT_EQ(selectorAction("\x03"), SelectorAction::Leave);
    // Keys that start with a NUL need the explicit length, or the string would end before its
    // first character. "\n" is refused although "\r" records.
    for (const std::string& k : std::vector<std::string>{"R", "r", "\n", std::string("\0\x51", 2),
                                                         std::string("\0\x1c", 2), std::string("\0", 1)})
        EXPECT_EQ(selectorAction(k), SelectorAction::Refuse);
}

}  // namespace
}  // namespace mivo::test
