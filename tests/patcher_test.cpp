// The CONFIG.SYS patcher: what becomes of each kind of line, and the lines it
// must never lose (long files, long lines, lone line feeds, NULs).
#include <gtest/gtest.h>

#include "handoff/config_patcher.h"

namespace mivo {
namespace {

// Feeds whole CONFIG.SYS texts to patchedConfigFile and compares what comes back. The result
// begins with this driver line, goes on with the kept input lines, each ended by CR LF, and closes
// with a 26 that is repeated up to a multiple of 128 bytes. The table checks the text up to the
// first 26 and then the filler; two smaller tests check the record arithmetic and that a patched
// file passes through unchanged.
const std::string kDriver = "DEVICE=ZORORUR.COM\r\n";

std::string lines(const std::vector<std::string>& ls) {
    std::string out;
    for (const auto& l : ls) out += l + "\r\n";
    return out;
}

std::string numbered(int from, int to) {
    std::vector<std::string> ls;
    for (int i = from; i <= to; ++i) ls.push_back("SET LINE" + std::to_string(i) + "=" + std::to_string(i * 7));
    return lines(ls);
}

struct PatchCase {
    const char* name;
    // Rows with NULs give the length by hand, since the text would otherwise end at the first NUL.
    // One such literal is split after \0 so that the digit 0 behind it is not read as part of the
    // octal escape.
    std::string input;
    std::string expected;  // the new file up to and with its first 26
};

// A line is dropped when its characters 8 to 14 are ZORORUR or VIRTDRV, all capitals or all small.
// DEVICE=ZORORU has 13 characters and stays; in DEVICE = ZORORUR.COM the blanks move the word, so
// it stays too.
TEST(Patcher, EveryKindOfFileBecomesTheDriverLineAndItsKeptLines) {
    // 4 + 296 = 300 characters.
    const std::string longLine = "REM " + std::string(296, 'x');
    // clang-format off
    const std::vector<PatchCase> cases = {
        {"the driver line itself is dropped, so it occurs once", "DEVICE=ZORORUR.COM\r\n\x1a", kDriver + "\x1a"},
        {"small driver line dropped", "device=zororur.com\r\n\x1a", kDriver + "\x1a"},
        {"VIRTDRV line dropped", "DEVICE=VIRTDRV.COM 64\r\n\x1a", kDriver + "\x1a"},
        {"small virtdrv line dropped", "device=virtdrv.com\r\n\x1a", kDriver + "\x1a"},
        {"mixed case stays: two driver lines", "Device=ZoroRur.com\r\n\x1a", kDriver + "Device=ZoroRur.com\r\n\x1a"},
        {"blanks around = shift the word: stays", "DEVICE = ZORORUR.COM\r\n\x1a",
         kDriver + "DEVICE = ZORORUR.COM\r\n\x1a"},
        {"the first seven characters are not looked at", "XXXXXX=VIRTDRV\r\n\x1a", kDriver + "\x1a"},
        {"a line shorter than 14 never matches", "DEVICE=ZORORU\r\n\x1a", kDriver + "DEVICE=ZORORU\r\n\x1a"},
        {"ordinary line stays", "FILES=10\r\n\x1a", kDriver + "FILES=10\r\n\x1a"},
        {"empty lines dropped", "\r\n\r\nFILES=10\r\n\r\n\x1a", kDriver + "FILES=10\r\n\x1a"},
        {"two lines, one a driver", "FILES=10\r\nDEVICE=VIRTDRV.COM 64\r\n\x1a", kDriver + "FILES=10\r\n\x1a"},
        {"text kept exactly: blanks, commas, quotes", "  SHELL=C:\\COMMAND.COM /P , \"x\"  \r\n\x1a",
         kDriver + "  SHELL=C:\\COMMAND.COM /P , \"x\"  \r\n\x1a"},
        {"a file of exactly 20 lines", numbered(1, 20) + "\x1a", kDriver + numbered(1, 20) + "\x1a"},
        {"25 lines: none lost after the 20th", numbered(1, 25) + "\x1a", kDriver + numbered(1, 25) + "\x1a"},
        {"a long file less its driver lines", numbered(1, 12) + "DEVICE=VIRTDRV.COM\r\n" + numbered(13, 40),
         kDriver + numbered(1, 40) + "\x1a"},
        {"an empty file", "", kDriver + "\x1a"},
        {"a file of one 26", "\x1a", kDriver + "\x1a"},
        {"text after 26 is neither read nor written", "FILES=10\r\n\x1a" "BUFFERS=9\r\n",
         kDriver + "FILES=10\r\n\x1a"},
        {"a 26 ends the line it stands in", "FILES=10\x1a" "9\r\n", kDriver + "FILES=10\r\n\x1a"},
        {"a last line without its line end", "FILES=10\r\nBUFFERS=5", kDriver + "FILES=10\r\nBUFFERS=5\r\n\x1a"},
        {"a 300-character line is kept whole", longLine + "\r\nFILES=10\r\n\x1a",
         kDriver + longLine + "\r\nFILES=10\r\n\x1a"},
        {"a lone LF ends a line", "FILES=10\nBUFFERS=5\nDEVICE=VIRTDRV.COM\n", kDriver + "FILES=10\r\nBUFFERS=5\r\n\x1a"},
        {"a lone CR ends a line", "FILES=10\rBUFFERS=5\r\x1a", kDriver + "FILES=10\r\nBUFFERS=5\r\n\x1a"},
        {"LF CR makes one empty line, dropped", "FILES=10\n\rBUFFERS=5\r\n", kDriver + "FILES=10\r\nBUFFERS=5\r\n\x1a"},
        {"NULs skipped inside a line", std::string("FI\0LES=1\0" "0\r\n", 12), kDriver + "FILES=10\r\n\x1a"},
        {"NUL between CR and LF", std::string("FILES=10\r\0\nBUFFERS=5\r\n", 22), kDriver + "FILES=10\r\nBUFFERS=5\r\n\x1a"},
        {"NULs before the 26 still end the file", std::string("FILES=10\r\n\0\0\x1aXX\r\n", 17),
         kDriver + "FILES=10\r\n\x1a"},
        {"a line of NULs only is empty", std::string("\0\0\r\nFILES=10\r\n", 14), kDriver + "FILES=10\r\n\x1a"},
        {"NULs hide no driver word", std::string("DEVICE=\0ZORORUR.COM\r\n", 21), kDriver + "\x1a"},
        {"a line of blanks is not empty", "   \r\n", kDriver + "   \r\n\x1a"},
        {"bytes above 127 are kept", "REM \xe9t\xe9\r\n", kDriver + "REM \xe9t\xe9\r\n\x1a"},
    };
    // clang-format on
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string out = patchedConfigFile(k.input);
        auto eof = out.find('\x1a');
        // Must stop the case here: with npos, eof + 1 would wrap to 0 and the next check would
        // compare an empty string.
        ASSERT_NE(eof, std::string::npos);
        EXPECT_EQ(out.substr(0, eof + 1), k.expected);
        // Whole 128-byte records, filled with 26 after the end.
        EXPECT_EQ(out.size() % 128, 0u);
        // Starting at eof, this finds any byte other than 26 behind the end, such as input text
        // that should have been cut off.
        EXPECT_EQ(out.find_first_not_of('\x1a', eof), std::string::npos);
    }
}

TEST(Patcher, RecordPaddingFillsExactlyToTheNextRecord) {
    // 18 + 2 + 1 = 21 bytes: one record. A content of exactly 128 bytes takes
    // one record and no filler; one byte more takes a second record.
    EXPECT_EQ(patchedConfigFile("").size(), 128u);
    // 105 characters: 20 for the driver line, 105 + 2 for this one and 1 for the 26 make 128. The
    // extra y below makes 129, and so 256 after filling.
    std::string fill(128 - 21 - 2, 'x');  // driver line, this line with CR LF, the 26
    EXPECT_EQ(patchedConfigFile(fill + "\r\n").size(), 128u);
    EXPECT_EQ(patchedConfigFile(fill + "y\r\n").size(), 256u);
}

TEST(Patcher, PatchingTwiceChangesNothingMore) {
    std::string once = patchedConfigFile("FILES=10\r\ndevice=virtdrv.com\r\nBUFFERS=5\r\n\x1a");
    // The second pass drops the driver line that the first put in front and adds it again, and it
    // stops reading at the first 26, so the filler does not come back as text.
    EXPECT_EQ(patchedConfigFile(once), once);
}

}  // namespace
}  // namespace mivo
