// The batch interpreter, case by case: each case boots a diskette whose
// AUTOEXEC.BAT is the batch under test, and checks the screen at the prompt
// the batch ends at, and the files it leaves.
#include <gtest/gtest.h>

#include "dos_fixture.h"

namespace mivo::test {
namespace {

// One row of the table below, filled in by position, so the order of the fields is part of how
// every case is written. keys comes last and has a default, which lets a row stop after
// expectFiles.
struct BatchCase {
    // Also becomes the last part of the test's name, where googletest takes only letters, digits
    // and underscores and wants no name twice.
    const char* name;
    // The exact bytes, line ends included: a case must write each CR LF itself, and the byte 26
    // where it wants one, since several cases turn on the offset at which a line starts.
    std::string autoexec;
    // Keys are paths on the host, so a subfolder is written SUB/ONE.DAT here though the batch says
    // SUB\ONE.DAT. An AUTOEXEC.BAT given here would be overwritten by the autoexec field.
    Files files;                      // more files on the diskette
    // Compared whole, blank rows and the closing prompt included. Text wider than 40 columns goes
    // on in the next row, so it must be split here the way the screen wraps it.
    std::vector<std::string> screen;  // the screen's rows when the prompt waits
    // Only the files named here are looked at; one the batch leaves by mistake goes unnoticed
    // unless it is listed with kAbsent.
    Files expectFiles;                // files on the diskette afterwards (kAbsent: none)
    // When empty, the run ends at the first wait for a key. A batch with a PAUSE needs keys here
    // to get past it to the prompt.
    std::string keys = {};            // typed while the batch runs (a key script)
};

// A marker in place of contents, told apart by plain comparison, so no case can expect a file that
// really holds this text.
const std::string kAbsent = "<absent>";

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BatchCase. Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

// ECHO OFF is itself still shown after the prompt, and the CLS after it wipes that row, so the
// expected screens hold only what the lines under test print. The length matters too: in the
// four-kilobyte case 15 + 4 + 4060 + 2 puts the next line at byte 4081, and its 22 bytes then run
// across 4096.
const std::string kHead = "ECHO OFF\r\nCLS\r\n";                   // 15 bytes
// The batch replaces itself while it runs, and reading goes on at byte 15 + 31 = 46 of the new
// contents. The rewrite cases are counted to that byte: "REM " and 27 digits also fill 31 bytes,
// so ECHO mid starts at 46; "REM " and 26 dashes put the CR at 45 and the LF at 46; the 11-byte
// file ends before it. A change to this line or to kHead shifts them all.
const std::string kRewrite = "COPY NEW.BAT AUTOEXEC.BAT>NUL\r\n";  // to byte 46

// The table is built before a test runs, so a row can't depend on a test's temporary folder. Two
// spellings need care when adding rows: a \x escape takes in every hex digit after it, so \x1a
// directly before ECHO in one literal would swallow the E and C, which is why that text is joined
// with +; and a NUL byte is added as std::string(1, '\0'), as a plain literal would be cut off
// there.
std::vector<BatchCase> batchCases() {
    // For the long-line case: of the 127 characters kept, "ECHO " takes 5, which leaves 122 x's,
    // shown as three rows of 40 and one of 2.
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
        {"LinesAppendedByTheBatchItselfRunAfterItsLastLine",
         kHead + "ECHO ECHO appended>>AUTOEXEC.BAT\r\n",
         {},
         {"appended", "A>"},
         {{"AUTOEXEC.BAT", kHead + "ECHO ECHO appended>>AUTOEXEC.BAT\r\nECHO appended\r\n"}}},
        {"ALineAcrossTheFourKilobyteMarkRunsWhole",
         kHead + "REM " + std::string(4060, 'x') + "\r\nECHO across the mark\r\nECHO after\r\n",
         {},
         {"across the mark", "after", "A>"},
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
        {"MissingLabelEndsTheBatch", kHead + "GOTO NOWHERE\r\nECHO after\r\n", {}, {"Label not found", "A>"}, {}},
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
        {"TheByte26EndsTheFile", kHead + "ECHO one\r\nECHO two\x1a" + "ECHO three\r\n", {}, {"one", "two", "A>"}, {}},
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
        {"RedirectionOpensItsFileBeforeTheCommandRuns",
         kHead + "IF EXIST N.TXT ECHO yes>N.TXT\r\nTYPE A.TXT >A.TXT\r\nDIR D.TXT >D.TXT\r\nTYPE D.TXT\r\n",
         {{"A.TXT", "kept?\r\n"}},
         {"", " Volume in drive A has no label", " Directory of  A:\\", "", "D        TXT        0   1-01-80  12:00a",
          "        1 File(s)    319488 bytes free", "A>"},
         {{"N.TXT", "yes\r\n"}, {"A.TXT", ""}}},
        {"AppendGoesAtTheEndAndOverALastEofOnly",
         kHead + "ECHO new>>OLD.TXT\r\nECHO more>>Z.TXT\r\nECHO first>>NEW.TXT\r\nREM>>KEEP.TXT\r\n",
         {{"OLD.TXT", "old\x1amid"}, {"Z.TXT", "text\r\n\x1a"}, {"KEEP.TXT", "kept\x1a"}},
         {"A>"},
         {{"OLD.TXT", "old\x1amidnew\r\n"},
          {"Z.TXT", "text\r\nmore\r\n"},
          {"NEW.TXT", "first\r\n"},
          {"KEEP.TXT", "kept\x1a"}}},
        {"MdOfATakenNameOrUnderAMissingFolderIsRefusedAndTheBatchGoesOn",
         kHead + "MD SUB\r\nMD SUB\r\nMD X.TXT\r\nMD NONE\\DEEP\r\nMD CON\r\nMD SUB\\PRN\r\nMD SUB\\DEEP\r\nECHO goes "
                 "on\r\n",
         {{"X.TXT", "x"}},
         {"Unable to create directory", "Unable to create directory", "Unable to create directory",
          "Unable to create directory", "Unable to create directory", "goes on", "A>"},
         {{"X.TXT", "x"}, {"CON", kAbsent}, {"NONE", kAbsent}, {"SUB/PRN", kAbsent}}},
        {"RenameToADeviceNameIsRefused",
         kHead + "REN X.TXT PRN\r\nREN X.TXT NUL.TXT\r\nTYPE X.TXT\r\n",
         {{"X.TXT", "still here\r\n"}},
         {"Duplicate file name or File not found", "Duplicate file name or File not found", "still here", "A>"},
         {{"X.TXT", "still here\r\n"}, {"PRN", kAbsent}, {"NUL.TXT", kAbsent}}},
        {"IfExistFolderNulTellsWhetherTheFolderExists",
         kHead + "IF EXIST SUB\\NUL ECHO sub\r\nIF EXIST NONE\\NUL ECHO none\r\nIF NOT EXIST NONE\\NUL ECHO no "
                 "folder\r\nIF EXIST NUL ECHO here\r\nIF EXIST X.TXT\\NUL ECHO file\r\n",
         {{"SUB/ONE.DAT", "1"}, {"X.TXT", "x"}},
         {"sub", "no folder", "here", "A>"},
         {}},
        {"SetNamesReachBatchLinesAsPercentNamePercent",
         kHead + "SET GREET=hello\r\nset Who=you\r\nECHO %GREET%, %who%%NONE%! 50%\r\nSET\r\nSET GREET=\r\n"
                 "ECHO [%GREET%]\r\nSET NOEQUALS\r\n",
         {},
         {"hello, you! 50%", "COMSPEC=A:\\COMMAND.COM", "GREET=hello", "WHO=you", "[]", "Syntax error", "A>"},
         {}},
        {"AFullEnvironmentRefusesAndKeepsWhatItHeld",
         kHead + "SET A=" + std::string(100, 'a') + "\r\nSET B=" + std::string(40, 'b') +
             "\r\nSET B=short\r\n"
             "SET A=\r\nSET C=" +
             std::string(40, 'c') + "\r\nECHO %B% %C%\r\n",
         {},
         {"Out of environment space", "short " + std::string(34, 'c'), std::string(6, 'c'), "A>"},
         {}},
        {"PathAndPromptAreEnvironmentStrings",
         kHead + "SET PATH=A:\\BIN\r\nPATH\r\nPATH ;\r\nPATH\r\nPATH a:\\bin\r\nECHO %PATH%\r\nPROMPT $p$g\r\n"
                 "ECHO %PROMPT%\r\nTOOL\r\n",
         {{"BIN/TOOL.BAT", "ECHO tool ran\r\n"}},
         {"PATH=A:\\BIN", "No Path", "A:\\BIN", "$p$g", "tool ran", "A:\\>"},
         {}},
        {"ForRunsTheCommandForEachItemAndEachMatchingFile",
         kHead + "FOR %%V IN (a,b c) DO ECHO [%%V]\r\nFOR %%F IN (*.DAT SUB\\*.DAT NONE\\*.X) DO TYPE %%F\r\n"
                 "FOR %%F IN (SUB\\*.DAT) DO ECHO %%F>>LIST.TXT\r\nFOR %%V IN a DO ECHO x\r\n"
                 "FOR %%V IN (1) DO FOR %%W IN (2) DO ECHO x\r\nFOR %%V IN (1 2) DO GOTO END\r\n:END\r\n"
                 "FOR %%V IN (1 2) DO SUB %%V\r\n",
         {{"X1.DAT", "one\r\n"}, {"X2.DAT", "two\r\n"}, {"SUB/Y.DAT", "why\r\n"}, {"SUB.BAT", "ECHO sub %1\r\n"}},
         {"[a]", "[b]", "[c]", "one", "two", "why", "Syntax error", "FOR cannot be nested", "sub 1", "A>"},
         {{"LIST.TXT", "SUB\\Y.DAT\r\n"}}},
        {"CopyJoinsFilesWithPlusAsText",
         kHead + "COPY A.TXT+B.TXT C.TXT\r\nCOPY /B A.TXT+B.TXT D.BIN>NUL\r\nCOPY A.TXT /B + B.TXT /A E.TXT>NUL\r\n"
                 "COPY A.TXT+B.TXT>NUL\r\nCOPY NONE.TXT+NOTHING.TXT F.TXT\r\nCOPY *.DAT+B.TXT>NUL\r\n",
         {{"A.TXT", "one\r\n\x1a"}, {"B.TXT", "two\r\n"}, {"X.DAT", "x\x1ay"}},
         {"A:A.TXT", "A:B.TXT", "        1 File(s) copied", "File not found", "        0 File(s) copied", "A>"},
         {{"C.TXT", "one\r\ntwo\r\n\x1a"},
          {"D.BIN", "one\r\n\x1atwo\r\n"},
          {"E.TXT", "one\r\n\x1atwo\r\n\x1a"},
          {"A.TXT", "one\r\ntwo\r\n\x1a"},
          {"X.DAT", "xtwo\r\n\x1a"},
          {"F.TXT", kAbsent}}},
        {"ARewriteLeavingThePlaceOnTheLineFeedOfACrLfGoesOnWithTheNextLine",
         kHead + kRewrite + "ECHO old\r\n\x1a",
         {{"NEW.BAT", kHead + "REM " + std::string(26, '-') + "\r\nECHO after\r\n"}},
         {"after", "A>"},
         {}},
        {"ANulInAFileNameIsNoNameCharacter",
         kHead + "ECHO X > A" + std::string(1, '\0') + "B.TXT\r\nTYPE A\r\n",
         {{"A", "kept\r\n"}},
         {"File creation error", "kept", "A>"},
         {{"A", "kept\r\n"}, {"B.TXT", kAbsent}}},
        {"ABareGotoFindsNoLabelAndEndsTheBatch",
         kHead + "GOTO\r\n:\r\nECHO after\r\n",
         {},
         {"Label not found", "A>"},
         {}},
    };
}

// Holds no state of its own; it only carries the parameter, and each case runs in a fresh object
// with its own folder, so cases can run alone or in any order.
class BatchInterpreter : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchInterpreter, RunsTheCase) {
    const BatchCase& c = GetParam();
    TempDir dir;
    Files files = c.files;
    // Set on a copy, because the parameter is const. Assigning by key makes the batch under test
    // win over an entry of the same name.
    files["AUTOEXEC.BAT"] = c.autoexec;
    fs::path a = makeBootDiskette(dir / "a", files);
    RunResult r = bootFrom(dir / "m", a, c.keys);
    // A run that stops at a PAUSE in mid-batch gives status 3 as well, so this alone doesn't prove
    // that the batch ended; the prompt in the last expected row does. Any other status leaves the
    // test here, before the screen and trace are read.
    ASSERT_EQ(r.status, 3) << r.error;  // the keys ran out at the prompt
    // Not fatal, so the files are still checked when the screen differs, and the whole screen is
    // printed with the failure.
    EXPECT_EQ(screenLines(r.dump), c.screen) << screenText(r.dump);
    EXPECT_EQ(traceEvents(r.trace).back(), "@end keys-exhausted");
    // The diskette is a host folder, so what the batch did to its files is read straight from
    // there after the run.
    for (const auto& [name, content] : c.expectFiles) {
        if (content == kAbsent) {
            // For names such as NUL, CON or PRN this shows that the device name did not turn into
            // a real file in the folder.
            EXPECT_FALSE(fs::exists(a / name)) << name;
        } else {
            // Byte for byte: a CR LF or a closing byte 26 too many or too few fails, which is what
            // the COPY and append cases are about.
            EXPECT_EQ(readBytes(a / name), content) << name;
        }
    }
}

// Names each test after its case, as in
// Cases/BatchInterpreter.RunsTheCase/MissingLabelEndsTheBatch, so one can be picked with a filter
// and keeps its name when rows are added or moved. Without the lambda they would be numbered.
INSTANTIATE_TEST_SUITE_P(Cases, BatchInterpreter, ::testing::ValuesIn(batchCases()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace mivo::test
