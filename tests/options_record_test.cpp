// The recorded memory option: the file's text, its reading (the driver's and
// OPTSET's), and its writing on a diskette that may refuse it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dos/memory_options/option_record.h"
#include "harness.h"

namespace mivo::test {
namespace {

// Checks the one-line OPTION= record first as plain text and then as a file on a drive. The text
// tests pass strings straight to optionRecordText, parseOptionRecord and configLoadsDriver. The
// RecordOnDrive tests mount a temporary folder as drive A, write through writeOptionRecord, and
// look at the result both in the folder itself and through readOptionRecord. Refusals come from a
// fault queue shared with the drive, from the folder's permissions, or from a file that fills the
// disk; after each one the earlier state must stand and no temporary file may remain.
TEST(OptionRecord, EachOptionIsWrittenAsOneLineAndReadBack) {
    EXPECT_EQ(optionRecordText(MemoryOption::ExpansionDisk), "OPTION=MEMORY EXPANSION W/MEMORY DISK\r\n\x1a");
    EXPECT_EQ(optionRecordText(MemoryOption::Standard), "OPTION=STANDARD\r\n\x1a");
    // Going by index covers every option, so one whose written name the reader does not know fails
    // here, and i tells which.
    for (int i = 0; i < kMemoryOptionCount; ++i) {
        RecordReading r = parseOptionRecord(optionRecordText(optionAt(i)));
        EXPECT_EQ(r.state, RecordState::Recorded) << i;
        EXPECT_EQ(r.option, optionAt(i)) << i;
    }
}

TEST(OptionRecord, ReadingTable) {
    struct Case {
        const char* name;
        // A std::string, because content may hold NULs and a plain C string would end at the
        // first. In the NUL row the length 20 is the 19 bytes spelled out plus the literal's own
        // closing NUL, which must be skipped too.
        std::string content;
        RecordState state;
        MemoryOption option;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"plain", "OPTION=MEMORY EXPANSION 96K VIDEO\r\n\x1a", RecordState::Recorded, MemoryOption::Expansion96K},
        {"no line end", "OPTION=STANDARD", RecordState::Recorded, MemoryOption::Standard},
        {"lower case, blanks", "  option = memory   expansion  32k video  w/memory disk \n", RecordState::Recorded,
         MemoryOption::Expansion32KDisk},
        {"LF only, comment and blank lines first", "; set by OPTSET\n\nOPTION=MEMORY EXPANSION\n",
         RecordState::Recorded, MemoryOption::Expansion},
        {"NUL bytes are skipped", std::string("OPT\0ION=STAN\0DARD\r\n", 20), RecordState::Recorded,
         MemoryOption::Standard},
        {"text after the byte 26 is not read", "\x1aOPTION=STANDARD\r\n", RecordState::Unreadable,
         kDefaultMemoryOption},
        {"the first line decides", "OPTION=STANDARD\r\nOPTION=MEMORY EXPANSION\r\n", RecordState::Recorded,
         MemoryOption::Standard},
        {"unknown name", "OPTION=MEMORY EXPANSION 64K VIDEO\r\n", RecordState::Unreadable, kDefaultMemoryOption},
        {"name in pieces of the label", "OPTION=EXPANSION\r\n", RecordState::Unreadable, kDefaultMemoryOption},
        {"other keyword", "MODE=STANDARD\r\n", RecordState::Unreadable, kDefaultMemoryOption},
        {"no equals sign", "STANDARD\r\n", RecordState::Unreadable, kDefaultMemoryOption},
        {"empty", "", RecordState::Unreadable, kDefaultMemoryOption},
        {"garbage", std::string("\xff\xfe\x01\x02\r\n\x80", 7), RecordState::Unreadable, kDefaultMemoryOption},
    };
    // clang-format on
    for (const Case& c : cases) {
        RecordReading r = parseOptionRecord(c.content);
        EXPECT_EQ(r.state, c.state) << c.name;
        // The option is compared for unreadable records as well: a caller that uses it without
        // looking at the state must get the default.
        EXPECT_EQ(r.option, c.option) << c.name;
    }
}

// A line counts only before the first 26, in capitals or small letters, with or without a drive,
// path or arguments, and only with the ending .COM. One literal is split after \x1a because a hex
// escape takes in every hex digit that follows, and would swallow the D and E of DEVICE.
TEST(OptionRecord, ConfigSysLoadsTheDriverTable) {
    struct Case {
        std::string text;
        bool loads;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"DEVICE=ZORORUR.COM\r\n\x1a", true},
        {"FILES=10\r\nBUFFERS=4\r\ndevice = a:\\zororur.com /x\r\n", true},
        {"DEVICE=VIRTDRV.COM 64\r\n", false},
        {"DEVICE=ZORORUR.SYS\r\n", false},
        {"REM DEVICE=ZORORUR.COM\r\n", false},
        {"\x1a" "DEVICE=ZORORUR.COM\r\n", false},
        {"DEVICE=ZORORUR.COM\r\n\x1a" + std::string(100, '\xa5'), true},  // the patcher's filler
        {"", false},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(configLoadsDriver(c.text), c.loads) << c.text;
}

class RecordOnDrive : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(disk());
        drive.mount(disk(), kDisketteCapacity);
    }
    fs::path disk() const { return dir / "disk"; }
    fs::path record() const { return disk() / "ZORORUR.OPT"; }
    bool tempLeft() const { return holdsTemporaryFile(disk()); }

    // Members are destroyed in reverse order: the drive goes before the queue it was given a
    // pointer to, and the folder goes last. Keep this order.
    TempDir dir;
    FaultQueue faults;
    Drive drive{'A', &faults};
};

TEST_F(RecordOnDrive, WritesTheWholeFileAndReadsItBack) {
    // A mounted diskette without the file reads as Absent, a state kept apart from Unreadable and
    // NoDiskette.
    EXPECT_EQ(readOptionRecord(drive).state, RecordState::Absent);
    std::uintmax_t bytes = 0;
    ASSERT_EQ(writeOptionRecord(drive, MemoryOption::ExpansionDisk, bytes), RecordOutcome::Recorded);
    // 37 characters of text, CR LF and the 26 make 40.
    EXPECT_EQ(bytes, 40u);
    EXPECT_EQ(readBytes(record()), "OPTION=MEMORY EXPANSION W/MEMORY DISK\r\n\x1a");
    RecordReading r = readOptionRecord(drive);
    EXPECT_EQ(r.state, RecordState::Recorded);
    EXPECT_EQ(r.option, MemoryOption::ExpansionDisk);

    // A shorter record replaces a longer one whole.
    ASSERT_EQ(writeOptionRecord(drive, MemoryOption::Standard, bytes), RecordOutcome::Recorded);
    // The new record has 18 bytes against 40. Leftover bytes would stand behind the new 26, where
    // the reader does not look, so only comparing the raw file shows that the old tail is gone.
    EXPECT_EQ(readBytes(record()), "OPTION=STANDARD\r\n\x1a");
    EXPECT_FALSE(tempLeft());
}

TEST_F(RecordOnDrive, KeepsAnExistingSpellingOfTheName) {
    // The host folder may tell small letters from capitals, so the writer has to find this file by
    // its DOS name instead of adding a second one beside it.
    writeBytes(disk() / "zororur.opt", "OPTION=STANDARD\r\n\x1a");
    std::uintmax_t bytes = 0;
    ASSERT_EQ(writeOptionRecord(drive, MemoryOption::Expansion, bytes), RecordOutcome::Recorded);
    EXPECT_EQ(readBytes(disk() / "zororur.opt"), "OPTION=MEMORY EXPANSION\r\n\x1a");
    EXPECT_FALSE(fs::exists(record()));
}

TEST_F(RecordOnDrive, RefusalsLeaveTheOldRecordAsItWas) {
    const std::string old = "OPTION=MEMORY EXPANSION 32K VIDEO\r\n\x1a";
    struct Case {
        const char* name;
        Fault fault;
        RecordOutcome outcome;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"write-protected", {'A', FileOp::WriteOpen, errkind::WriteProtected}, RecordOutcome::WriteProtected},
        {"full while writing", {'A', FileOp::Write, errkind::DiskFull}, RecordOutcome::DiskFull},
        {"media error at close", {'A', FileOp::Close, errkind::Media}, RecordOutcome::Failed},
        {"not ready", {'A', FileOp::WriteOpen, errkind::NotReady}, RecordOutcome::NotReady},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Every case starts from the old record again. writeBytes gets only a path, not the drive,
        // so it uses up no queued fault.
        writeBytes(record(), old);
        faults.add(c.fault);
        std::uintmax_t bytes = 0;
        EXPECT_EQ(writeOptionRecord(drive, MemoryOption::Standard, bytes), c.outcome) << c.name;
        EXPECT_EQ(readBytes(record()), old) << c.name;
        EXPECT_FALSE(tempLeft()) << c.name;
    }
}

TEST_F(RecordOnDrive, AWriteProtectedDisketteIsNotTouched) {
    ::chmod(disk().c_str(), 0555);
    std::uintmax_t bytes = 0;
    // EXPECT and not ASSERT: the test must go on to the chmod below, or the folder would stay
    // read-only when it is time to remove it.
    EXPECT_EQ(writeOptionRecord(drive, MemoryOption::Standard, bytes), RecordOutcome::WriteProtected);
    ::chmod(disk().c_str(), 0755);
    EXPECT_FALSE(fs::exists(record()));
    EXPECT_FALSE(tempLeft());
}

TEST_F(RecordOnDrive, AFullDisketteIsNotTouched) {
    // The file leaves 512 bytes by plain length, yet the 18-byte record must be refused, so the
    // drive has to count more than the lengths of its files.
    writeBytes(disk() / "BIG.DAT", std::string(kDisketteCapacity - 512, 'x'));
    std::uintmax_t bytes = 0;
    EXPECT_EQ(writeOptionRecord(drive, MemoryOption::Standard, bytes), RecordOutcome::DiskFull);
    EXPECT_FALSE(fs::exists(record()));
    EXPECT_FALSE(tempLeft());
}

TEST_F(RecordOnDrive, ReadingStatesOfTheDrive) {
    writeBytes(record(), "OPTION=NONSENSE\r\n\x1a");
    EXPECT_EQ(readOptionRecord(drive).state, RecordState::Unreadable);
    // The queued fault hits the next read through the drive, although the record written below is
    // sound. It is spent by that one read, so the second read finds Recorded.
    faults.add({'A', FileOp::ReadOpen, errkind::Media});
    writeBytes(record(), optionRecordText(MemoryOption::Standard));
    EXPECT_EQ(readOptionRecord(drive).state, RecordState::Unreadable);
    EXPECT_EQ(readOptionRecord(drive).state, RecordState::Recorded);
    drive.eject();
    EXPECT_EQ(readOptionRecord(drive).state, RecordState::NoDiskette);
}

}  // namespace
}  // namespace mivo::test
