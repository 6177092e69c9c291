// Lines typed to mivo --text: a command line typed whole with Enter, single
// keys one wait after another, key-script tokens as keys and actions.
#include "front/text/text_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "front/text/line_reader.h"
#include "harness.h"

using namespace mivo;

namespace {

using Kind = MachineInput::Kind;
// Checks how parseTextLine turns a typed line into steps, and how LineReader splits a byte stream
// into lines. The parser cases compare whole step lists, in which each inner list is what one wait
// receives. Enter and space are expected as KeyString inputs, while the characters made by ch are
// Char inputs.
const MachineInput kEnter{Kind::KeyString, "\r"};
const MachineInput kSpace{Kind::KeyString, " "};
MachineInput ch(char c) { return {Kind::Char, std::string(1, c)}; }

// The outer list has one entry per wait: "DIR A:" as a command line is one step of seven inputs,
// while "yn" as single keys is two steps of one input each.
struct LineCase {
    const char* line;
    bool commandLine;
    std::vector<TextStep> steps;
};

class TextLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLines, TypeTheirKeysByTheWait) {
    TextLine parsed;
    std::string error;
    ASSERT_TRUE(parseTextLine(GetParam().line, GetParam().commandLine, parsed, error)) << error;
    EXPECT_FALSE(parsed.readScreen);
    EXPECT_EQ(parsed.steps, GetParam().steps);
}

// A diskette change alone gets no Enter even on a command line, but an Esc token there does. The
// lt token is how a line types '<', since that character opens a token.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLines,
    ::testing::Values(
        // At the prompt: the line as written, then Enter, at one wait.
        LineCase{"DIR A:", true, {{ch('D'), ch('I'), ch('R'), kSpace, ch('A'), ch(':'), kEnter}}},
        // Single keys: one a wait, nothing added.
        LineCase{"a", false, {{ch('a')}}}, LineCase{"yn", false, {{ch('y')}, {ch('n')}}},
        LineCase{" ", false, {{kSpace}}},
        // An empty line is Enter at either wait.
        LineCase{"", false, {{kEnter}}}, LineCase{"", true, {{kEnter}}},
        // Actions go with the key after them; alone they type nothing.
        LineCase{"{A=dos} ", false, {{{Kind::Diskette, "dos"}, kSpace}}},
        LineCase{"{A=blank1}", true, {{{Kind::Diskette, "blank1"}}}},
        LineCase{"<WriteProtect><esc>", false, {{{Kind::FlipWriteProtect, ""}, {Kind::KeyString, "\x1b"}}}},
        LineCase{"<Esc>", true, {{{Kind::KeyString, "\x1b"}, kEnter}}},
        LineCase{"<lt>", false, {{{Kind::KeyString, "<"}}}}));

TEST(TextLine, ReadAsksForTheWholeScreenAndTypesNothing) {
    TextLine parsed;
    std::string error;
    ASSERT_TRUE(parseTextLine("<Read>", false, parsed, error));
    EXPECT_TRUE(parsed.readScreen);
    EXPECT_TRUE(parsed.steps.empty());
    ASSERT_TRUE(parseTextLine("<read>", true, parsed, error));
    EXPECT_TRUE(parsed.readScreen);
    EXPECT_TRUE(parsed.steps.empty());
}

TEST(TextLine, AFaultyLineSaysWhereAndTypesNothing) {
    struct Bad {
        const char* line;
        const char* error;
    };
    // Positions count from 1: in the first line the token opens at index 2 and is reported as
    // character 3.
    for (const Bad& b :
         {Bad{"ab<Spcae>", "at character 3: unknown key <Spcae>"}, Bad{"x<Esc", "at character 2: '<' without '>'"},
          Bad{"{B=dos}", "at character 1: expected {A=NAME}"}, Bad{"caf\xc3\xa9", "at character 4: not a key"}}) {
        TextLine parsed;
        std::string error;
        EXPECT_FALSE(parseTextLine(b.line, false, parsed, error)) << b.line;
        // Searching backwards from 0 can match only at the start, so the message may go on after
        // the expected text.
        EXPECT_EQ(error.rfind(b.error, 0), 0u) << error;
    }
}

TEST(LineReader, SplitsLinesAndCutsOffOnesTooLong) {
    mivo::test::TempDir dir;
    mivo::test::writeBytes(dir / "in", "one\r\n\n" + std::string(40, 'x') + "\ntwo\nlast");
    int fd = ::open((dir / "in").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    LineReader reader(fd, 16);
    std::string line;
    EXPECT_EQ(reader.next(line), LineReader::Result::Line);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(reader.next(line), LineReader::Result::Line);
    EXPECT_EQ(line, "");
    // The 40 x's exceed the limit of 16. They are reported once and skipped whole, as the next
    // call returns "two".
    EXPECT_EQ(reader.next(line), LineReader::Result::TooLong);
    EXPECT_EQ(reader.next(line), LineReader::Result::Line);
    EXPECT_EQ(line, "two");
    // The last line has no line break, yet it still comes back before End.
    EXPECT_EQ(reader.next(line), LineReader::Result::Line);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(reader.next(line), LineReader::Result::End);
    ::close(fd);
}

}  // namespace
