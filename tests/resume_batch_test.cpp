// Every form of C:START.BAT, byte for byte, and the byte positions at which
// the batch resumes.
#include "handoff/resume_batch.h"

#include <gtest/gtest.h>

#include "handoff/text_file_writer.h"

namespace mivo {
namespace {

// Measures the file as written, with two bytes of line end per line and the closing 0x1A, not just
// the text of the lines.
std::size_t sizeOf(int stage, const std::string& e1 = "", const std::string& e2 = "") {
    return dosText(resumeBatchLines(stage, e1, e2)).size();
}

// The sizes can be added up by hand. Stage 11 is 10 + 11 + 7 bytes for its three lines plus the
// end mark, 29; stage 6 without extra commands adds a:, CLS and A: with 4 + 5 + 4, giving 42.
TEST(ResumeBatch, FormSizesForEveryStageValue) {
    struct Case {
        int stage;
        std::string e1, e2;
        std::size_t bytes;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {0, "", "", 586},   {1, "", "", 577},  {2, "", "", 586},  {3, "", "", 586},  {4, "", "", 164},
        {5, "", "", 47},    {6, "MODE BW80", "MORE<ZORORUR.DOC", 71},
        {6, "MODE BW80", "PRINT ZORORUR.DOC", 72},                {6, "", "", 42},   {7, "", "", 586},
        {10, "", "", 586},  {11, "", "", 29},  {255, "", "", 29},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(sizeOf(c.stage, c.e1, c.e2), c.bytes);
    }
}

TEST(ResumeBatch, StagesZeroToTenShareTheirFormsAsDocumented) {
    std::string first = dosText(resumeBatchLines(0, "", ""));
    for (int s : {2, 3, 7, 8, 9, 10}) EXPECT_EQ(dosText(resumeBatchLines(s, "", "")), first) << s;
    std::string one = dosText(resumeBatchLines(1, "", ""));
    // Stage 1 stops after these 576 bytes with only the end mark, 577 in all; stage 0 has nine
    // more bytes before its mark, 586.
    EXPECT_EQ(first.substr(0, 576), one.substr(0, 576));
    EXPECT_EQ(one.substr(one.size() - 8), "vomem\r\n\x1a");
    std::string four = dosText(resumeBatchLines(4, "", ""));
    EXPECT_EQ(four.substr(0, 86), first.substr(0, 86));
    EXPECT_EQ(first.substr(0, 28), "ECHO OFF\r\nBREAK OFF\r\nVOMEM\r\n");
}

TEST(ResumeBatch, LineEndPositionsOfTheLinesThatStartTheProgram) {
    // Gives the offset just past the line end of the first lineNo lines, so the line at index 8
    // ends at endOf(lines, 9). lineNo must not exceed the number of lines.
    auto endOf = [](const std::vector<std::string>& lines, std::size_t lineNo) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < lineNo; ++i) n += lines[i].size() + 2;
        return n;
    };
    auto first = resumeBatchLines(0, "", "");
    EXPECT_EQ(first[8], "VOMEM");
    EXPECT_EQ(endOf(first, 9), 199u);
    EXPECT_EQ(first[27], "vomem");
    EXPECT_EQ(endOf(first, 28), 576u);
    auto four = resumeBatchLines(4, "", "");
    EXPECT_EQ(endOf(four, 6), 93u);
    EXPECT_EQ(endOf(four, 9), 154u);
}

TEST(ResumeBatch, ExtraCommandsGoBeforeTheTailAndEmptyOnesAreLeftOut) {
    auto lines = resumeBatchLines(6, "", "PRINT ZORORUR.DOC");
    std::vector<std::string> want = {"ECHO OFF", "BREAK OFF", "VOMEM", "a:", "PRINT ZORORUR.DOC", "CLS", "A:"};
    EXPECT_EQ(lines, want);
    // An empty string kept in the list would become a bare line end and move the later byte
    // positions by two.
    for (const auto& l : resumeBatchLines(0, "", "")) EXPECT_FALSE(l.empty());
}

}  // namespace
}  // namespace mivo
