// The batch interpreter, case by case: each case boots a diskette whose
// AUTOEXEC.BAT is the batch under test, and checks the screen at the prompt
// the batch ends at, and the files it leaves.
#include <gtest/gtest.h>

#include "dos_fixture.h"

namespace mivo::test {
namespace {

struct BatchCase {
    const char* name;
    std::string autoexec;
    Files files;                       // more files on the diskette
    std::vector<std::string> screen;   // the screen's rows when the prompt waits
    Files expectFiles;                 // files on the diskette afterwards (kAbsent: none)
};

const std::string kAbsent = "<absent>";

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

const std::string kHead = "ECHO OFF\r\nCLS\r\n";                   // 15 bytes
const std::string kRewrite = "COPY NEW.BAT AUTOEXEC.BAT>NUL\r\n";  // to byte 46

std::vector<BatchCase> batchCases() {
    std::string x200(200, 'x');
    return {
        {"RewriteLongerIsFollowedFromTheSameOffset",
         kHead + kRewrite + "ECHO old\r\n\x1a",
         {{"NEW.BAT", kHead + kRewrite + "ECHO the new content\r\nECHO and a line more\r\n\x1a"}},
         {"the new content", "and a line more", "A>"},
         {}},
        {"RewriteOfEqualLengthRunsTheNewLine",
         kHead + kRewrite + "ECHO old\r\n\x1a",
         {{"NEW.BAT", kHead + kRewrite + "ECHO new\r\n\x1a"}},
         {"new", "A>"},
         {}},
        {"RewriteShorterThanTheOffsetEndsTheBatch",
         kHead + kRewrite + "ECHO old\r\n\x1a",
         {{"NEW.BAT", "ECHO OFF\r\n\x1a"}},
         {"A>"},
         {{"AUTOEXEC.BAT", "ECHO OFF\r\n\x1a"}}},
        {"RewriteGoesOnMidLineAtTheSameByte",
         kHead + kRewrite + "ECHO old\r\n",
         {{"NEW.BAT", kHead + "REM 456789012345678901234567890ECHO mid\r\n"}},
         {"mid", "A>"},
         {}},
        {"LabelsAreSkippedAndGotoSearchesFromTheStart",
         kHead + ":TOP\r\nIF EXIST DONE.TXT GOTO end\r\nECHO first>DONE.TXT\r\nGOTO Top\r\n:END more words\r\n"
                 "TYPE DONE.TXT\r\n",
         {},
         {"first", "A>"},
         {{"DONE.TXT", "first\r\n"}}},
        {"GotoComparesEightCharactersAndTakesAColon",
         kHead + "GOTO :LABEL123456\r\nECHO skipped\r\n:label12399\r\nECHO reached\r\n",
         {},
         {"reached", "A>"},
         {}},
        {"MissingLabelEndsTheBatch",
         kHead + "GOTO NOWHERE\r\nECHO after\r\n",
         {},
         {"Label not found", "A>"},
         {}},
        {"IfExistAndIfNotExist",
         kHead + "IF EXIST HERE.TXT ECHO here\r\nIF EXIST GONE.TXT ECHO gone\r\nIF NOT EXIST GONE.TXT ECHO "
                 "not gone\r\nIF EXIST A:\\SUB\\*.DAT ECHO pattern\r\nIF NOT EXIST HERE.TXT ECHO wrong\r\n",
         {{"HERE.TXT", "x"}, {"SUB/ONE.DAT", "1"}},
         {"here", "not gone", "pattern", "A>"},
         {}},
        {"IfStringsAndErrorlevel",
         kHead + "IF a==a ECHO same\r\nIF NOT a==b ECHO differ\r\nNOSUCH>NUL\r\nIF ERRORLEVEL 1 ECHO "
                 "wrong\r\nIF NOT ERRORLEVEL 1 ECHO zero\r\n",
         {},
         {"same", "differ", "zero", "A>"},
         {}},
        {"RedirectionToFilesAndToNul",
         kHead + "ECHO hello>OUT.TXT\r\nECHO more>>OUT.TXT\r\nCOPY OUT.TXT COPY.TXT>DUMMY\r\nREM>EMPTY\r\n"
                 "ECHO hidden>NUL\r\nECHO hidden too>c:nul\r\nTYPE OUT.TXT\r\n",
         {},
         {"hello", "more", "A>"},
         {{"OUT.TXT", "hello\r\nmore\r\n"},
          {"COPY.TXT", "hello\r\nmore\r\n"},
          {"DUMMY", "        1 File(s) copied\r\n"},
          {"EMPTY", ""},
          {"NUL", kAbsent}}},
        {"AMissingProgramIsReportedAndTheBatchGoesOn",
         kHead + "NOSUCH\r\nA:NOSUCH.COM\r\nECHO goes on\r\n",
         {},
         {"Bad command or file name", "Bad command or file name", "goes on", "A>"},
         {}},
        {"TheByte26EndsTheFile",
         kHead + "ECHO one\r\nECHO two\x1a" + "ECHO three\r\n",
         {},
         {"one", "two", "A>"},
         {}},
        {"ALongLineRunsCutTo127AndTheNextLineFollows",
         kHead + "ECHO " + x200 + "\r\nECHO next\r\n",
         {},
         {std::string(40, 'x'), std::string(40, 'x'), std::string(40, 'x'), "xx", "next", "A>"},
         {}},
        {"ABatchHandsOverToAnotherWithItsParameters",
         kHead + "SUB one two\r\nECHO never\r\n",
         {{"SUB.BAT", "ECHO %1 %2 %0 %3%%\r\n"}},
         {"one two SUB %", "A>"},
         {}},
        {"EchoOnShowsEachLineAfterThePrompt",
         "ECHO ON\r\nCLS\r\nECHO shown\r\n:LABEL\r\nREM note\r\nECHO OFF\r\nECHO quiet\r\n",
         {},
         {"A>ECHO shown", "shown", "", "A>REM note", "", "A>ECHO OFF", "quiet", "A>"},
         {}},
        {"LinesEndAtCarriageReturnsAndABareLineFeedIsText",
         kHead + "ECHO a\rECHO b\r\n\r\nECHO c\n",
         {},
         {"a", "b", "c", "", "A>"},
         {}},
    };
}

class BatchInterpreter : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchInterpreter, RunsTheCase) {
    const BatchCase& c = GetParam();
    TempDir dir;
    Files files = c.files;
    files["AUTOEXEC.BAT"] = c.autoexec;
    fs::path a = makeBootDiskette(dir / "a", files);
    RunResult r = bootFrom(dir / "m", a, "");
    ASSERT_EQ(r.status, 3) << r.error;  // the keys ran out at the prompt
    EXPECT_EQ(screenLines(r.dump), c.screen) << screenText(r.dump);
    EXPECT_EQ(traceEvents(r.trace).back(), "@end keys-exhausted");
    for (const auto& [name, content] : c.expectFiles) {
        if (content == kAbsent) {
            EXPECT_FALSE(fs::exists(a / name)) << name;
        } else {
            EXPECT_EQ(readBytes(a / name), content) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchInterpreter, ::testing::ValuesIn(batchCases()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mivo::test
