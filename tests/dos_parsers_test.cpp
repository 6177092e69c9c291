// The DOS parsers without a machine: batch lines and labels read through a
// text reader, parameters substituted, command lines taken apart, and paths
// made absolute against a table of current directories.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "dos/disks/dos_path.h"
#include "dos/session/command_parse.h"
#include "dos/session/environment.h"
#include "dos/shell/batch.h"
#include "dos/shell/batch_file.h"
#include "dos/shell/batch_reader.h"

namespace mivo {
namespace {

// Each row is a single read, and `next` is the offset a caller hands back for the following one.
// In "ECHO A\r\nECHO B\r\n" the read at 0 returns 8 (six characters, CR and LF), the read at 8
// returns 16, and the read at 16 finds no line. A 26 is not stepped over: in the row "a 26 ends
// the line" the read at 0 returns 1, so the following read meets the 26 again and reports the end.
TEST(BatchLineReader, ReadsOneLineAtAnOffsetAndTellsWhereTheNextBegins) {
    struct Row {
        const char* name;
        std::string file;
        std::size_t offset;
        std::optional<std::string> text;  // nullopt: no line there
        // Stays 0 in the rows that expect no line; the loop leaves them before it compares
        // offsets.
        std::size_t next = 0;
    };
    // Longer than the 127 characters kept of a line. The text is cut, yet `next` is 202 (200
    // characters, CR and LF), so the rest of a long line is not run as a command of its own.
    const std::string x200(200, 'x');
    // clang-format off
    const std::vector<Row> rows = {
        {"first line, CR LF taken", "ECHO A\r\nECHO B\r\n", 0, "ECHO A", 8},
        {"second line", "ECHO A\r\nECHO B\r\n", 8, "ECHO B", 16},
        {"at the end", "ECHO A\r\nECHO B\r\n", 16, std::nullopt},
        {"past the end", "ECHO A\r\n", 40, std::nullopt},
        {"an empty line", "\r\nECHO", 0, "", 2},
        {"a last line without CR", "ECHO A\r\nTAIL", 8, "TAIL", 12},
        {"a CR alone ends the line", "A\rB", 0, "A", 2},
        {"a LF inside a line is text", "A\nB\r\n", 0, "A\nB", 5},
        {"a LF at the offset is the rest of a CR LF", "A\r\nB\r\n", 2, "B", 6},
        {"a LF at the offset, then the end", "A\r\n", 2, std::nullopt},
        {"a 26 ends the line", "A\x1a" "B\r\n", 0, "A", 1},
        {"a line at a 26 is the end", "A\x1a" "B\r\n", 1, std::nullopt},
        {"a long line runs cut, the offset past all of it", x200 + "\r\nNEXT", 0, x200.substr(0, 127), 202},
        {"an offset mid-line reads from there", "REM 1234ECHO mid\r\n", 8, "ECHO mid", 18},
    };
    // clang-format on
    for (const Row& row : rows) {
        TextBatchReader reader(row.file);
        std::optional<BatchLine> line = readBatchLine(reader, row.offset);
        // Ends the test on a mismatch, because the checks below dereference both optionals.
        ASSERT_EQ(line.has_value(), row.text.has_value()) << row.name;
        if (!line) continue;
        EXPECT_EQ(line->text, *row.text) << row.name;
        EXPECT_EQ(line->next, row.next) << row.name;
    }
}

// The result is the offset of the line after the label: in "ECHO\r\n:TOP\r\nX\r\n" six bytes for
// each of the first two lines give 12. Names are compared by their first eight characters, so
// "label12399" and "LABEL123456" both come down to LABEL123 and match at 8 + 13 = 21. An empty or
// blank label finds nothing, even where a line holds a bare colon.
TEST(BatchLabelSearch, FindsTheFirstMatchingLabelFromTheStart) {
    struct Row {
        const char* name;
        std::string file;
        std::string label;
        std::optional<std::size_t> after;  // the offset after the label's line
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"a label in another case", "ECHO\r\n:TOP\r\nX\r\n", "top", 12},
        {"the first of two", ":A\r\n:A\r\n", "A", 4},
        {"eight characters compared", "GOTO X\r\n:label12399\r\n", "LABEL123456", 21},
        {"blanks after the colon and words after the name", ": END more words\r\n", "end", 18},
        {"a label on the last line without CR", "X\r\n:END", "END", 7},
        {"a CR alone", ":A\rB", "A", 3},
        {"missing", ":TOP\r\n", "BOTTOM", std::nullopt},
        {"after a 26", "X\x1a:TOP\r\n", "TOP", std::nullopt},
        {"not at a line's start", "REM :TOP\r\n", "TOP", std::nullopt},
        {"an empty label", ":\r\n", "", std::nullopt},
        {"a label that is only blanks", ":\r\n", "   ", std::nullopt},
    };
    // clang-format on
    for (const Row& row : rows) {
        TextBatchReader reader(row.file);
        // Compares optionals, so a label that is not found must give nullopt and not an offset
        // such as 0 or the file's end.
        EXPECT_EQ(findBatchLabel(reader, row.label), row.after) << row.name;
    }
}

// A percent sign is replaced when a digit follows it, when it is doubled, or when a second one
// closes a variable's name, in either case of letters. Without such a partner it stays as typed,
// as in "50% off".
TEST(BatchParameters, PercentFormsAreReplacedAndTheLineIsCut) {
    Environment env;
    env.set("PATH", "A:\\;C:\\");
    // The index is the digit: %0 gives START.BAT and %2 gives "two", while %3 and %9 lie past the
    // end and become empty text.
    const std::vector<std::string> params = {"START.BAT", "one", "two"};
    struct Row {
        const char* line;
        std::string out;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"ECHO %0 %1 %2", "ECHO START.BAT one two"},
        {"ECHO %3%9.", "ECHO ."},
        {"ECHO 100%%", "ECHO 100%"},
        {"ECHO %PATH%", "ECHO A:\\;C:\\"},
        {"ECHO %path%!", "ECHO A:\\;C:\\!"},
        {"ECHO [%UNSET%]", "ECHO []"},
        {"ECHO 50% off", "ECHO 50% off"},
        {"ECHO 50%", "ECHO 50%"},
        {"%1%2", "onetwo"},
    };
    // clang-format on
    for (const Row& row : rows) EXPECT_EQ(substituteParameters(row.line, params, env), row.out) << row.line;
    // The limit of 127 holds for the line after replacement. "ECHO " and the y's fill 125 places,
    // which leaves room for "on" out of "oneoneone". Cutting the typed line first would have kept
    // one whole %1 and ended in "one".
    std::string longLine = "ECHO " + std::string(120, 'y') + "%1%1%1";
    EXPECT_EQ(substituteParameters(longLine, params, env), longLine.substr(0, 125) + "on");
}

// A command's text keeps its own blanks, before a ">>" as well as after a "|", while blanks
// between the sign and the file name are dropped. When one command redirects its output twice the
// last name wins, so "ECHO a>ONE>TWO" writes to TWO.
TEST(CommandLineSplit, PipesAndRedirectionsAreTakenOut) {
    struct Part {
        std::string text, input, output;
        bool append = false;
    };
    struct Row {
        const char* line;
        std::vector<Part> parts;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"ECHO hi", {{"ECHO hi", "", ""}}},
        {"ECHO hi>OUT.TXT", {{"ECHO hi", "", "OUT.TXT"}}},
        {"ECHO hi >> OUT.TXT", {{"ECHO hi ", "", "OUT.TXT", true}}},
        {"SORT<IN.TXT>OUT.TXT", {{"SORT", "IN.TXT", "OUT.TXT"}}},
        {"<IN.TXT SORT /R", {{" SORT /R", "IN.TXT", ""}}},
        {"ECHO a>ONE>TWO", {{"ECHO a", "", "TWO"}}},
        {"DIR | MORE", {{"DIR ", "", ""}, {" MORE", "", ""}}},
        {"TYPE X|SORT>Y", {{"TYPE X", "", ""}, {"SORT", "", "Y"}}},
        {"REM>", {{"REM", "", ""}}},
        {"|", {{"", "", ""}, {"", "", ""}}},
    };
    // clang-format on
    for (const Row& row : rows) {
        std::vector<SimpleCommand> got = splitCommandLine(row.line);
        // The sizes must agree before the loop indexes both lists. A lone "|" still gives two
        // commands, both empty.
        ASSERT_EQ(got.size(), row.parts.size()) << row.line;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, row.parts[i].text) << row.line << " part " << i;
            EXPECT_EQ(got[i].input, row.parts[i].input) << row.line << " part " << i;
            EXPECT_EQ(got[i].output, row.parts[i].output) << row.line << " part " << i;
            EXPECT_EQ(got[i].append, row.parts[i].append) << row.line << " part " << i;
        }
    }
}

// Delimiters before the word are dropped, but the character that ends it stays at the front of the
// tail: "SET=X" gives "SET" and "=X". A dot, a colon and a backslash do not end the word, so
// "ECHO." and "CD\OPTSET" come back whole.
TEST(CommandLineSplit, TheCommandWordEndsAtADelimiterASwitchAPlusOrAQuote) {
    struct Row {
        const char* text;
        std::string word, tail;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"DIR A:", "DIR", " A:"},
        {"  ,;DIR", "DIR", ""},
        {"DIR/W", "DIR", "/W"},
        {"COPY+A B", "COPY", "+A B"},
        {"ECHO\"x\"", "ECHO", "\"x\""},
        {"ECHO.", "ECHO.", ""},
        {"CD\\OPTSET", "CD\\OPTSET", ""},
        {"A:", "A:", ""},
        {"SET=X", "SET", "=X"},
        {"", "", ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        CommandWord got = splitCommandWord(row.text);
        EXPECT_EQ(got.word, row.word) << row.text;
        EXPECT_EQ(got.tail, row.tail) << row.text;
    }
}

// A switch is the slash and one character, whatever follows: "/WX" gives "/W" and "X". A slash
// with a delimiter after it stands alone, and a run of delimiters gives no empty arguments.
TEST(CommandLineSplit, ArgumentsSplitAtDelimitersAndSwitchesStandAlone) {
    struct Row {
        const char* tail;
        std::vector<std::string> args;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {" A: B:", {"A:", "B:"}},
        {" a,b;c=d\te", {"a", "b", "c", "d", "e"}},
        {" A:/W", {"A:", "/W"}},
        {" X.COM/V", {"X.COM", "/V"}},
        {" /WX", {"/W", "X"}},
        {" /P/W", {"/P", "/W"}},
        {" / A", {"/", "A"}},
        {"", {}},
        {" ,, ", {}},
    };
    // clang-format on
    for (const Row& row : rows) EXPECT_EQ(splitArguments(row.tail), row.args) << row.tail;
    // Only the leading run goes; the blank between X and Y stays.
    EXPECT_EQ(skipDelimiters(" ,;=\tX Y"), "X Y");
}

// Current directories from a table: A: is current, in \OPTSET; other drives at their root.
class TableDirectories final : public CurrentDirectories {
  public:
    // The drive used for a path that names none.
    char currentDrive() const override { return 'A'; }
    // A drive missing from the table is at its root, which is why "b:" becomes "B:\".
    std::string currentDir(char drive) const override {
        auto it = dirs_.find(drive);
        return it == dirs_.end() ? "\\" : it->second;
    }

  private:
    std::map<char, std::string> dirs_ = {{'A', "\\OPTSET"}, {'C', "\\SUB\\DEEP"}};
};

// Relative paths start from the directory of their own drive: "c:..\y" begins in \SUB\DEEP, goes
// up to \SUB and ends as C:\SUB\Y. Going up from the root makes the path malformed, so "..\.."
// fails from \OPTSET. Wildcards are accepted in the last part alone. The name is empty when the
// path ends in a dot form or a backslash, or is no more than a drive.
TEST(DosPathParse, PathsAreMadeAbsoluteAgainstTheCurrentDirectories) {
    struct Row {
        const char* text;
        std::optional<std::string> display;  // nullopt: malformed
        std::string name = {};
        bool explicitDrive = false;
        bool explicitDir = false;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"x.bat", "A:\\OPTSET\\X.BAT", "X.BAT"},
        {"", "A:\\OPTSET", ""},
        {"a:", "A:\\OPTSET", "", true},
        {"b:", "B:\\", "", true},
        {"C:x", "C:\\SUB\\DEEP\\X", "X", true},
        {"c:..\\y", "C:\\SUB\\Y", "Y", true, true},
        {"..\\X", "A:\\X", "X", false, true},
        {"..", "A:\\", "", false, true},
        {".", "A:\\OPTSET", "", false, true},
        {"\\", "A:\\", "", false, true},
        {"\\SUB\\*.dat", "A:\\SUB\\*.DAT", "*.DAT", false, true},
        {"/sub/x", "A:\\SUB\\X", "X", false, true},
        {"A:\\X\\", "A:\\X", "", true, true},
        {"A:\\X\\.\\Y", "A:\\X\\Y", "Y", true, true},
        {"\\X\\..\\..\\Y", std::nullopt},
        {"..\\..", std::nullopt},
        {"1:X", std::nullopt},
        {"\\*\\X", std::nullopt},
        {"SU?\\X", std::nullopt},
    };
    // clang-format on
    const TableDirectories where;
    for (const Row& row : rows) {
        std::optional<DosPath> p = parseDosPath(where, row.text);
        // Checked first, since the display text of a malformed path does not exist.
        ASSERT_EQ(p.has_value(), row.display.has_value()) << row.text;
        if (!p) continue;
        EXPECT_EQ(p->display(), *row.display) << row.text;
        EXPECT_EQ(p->name, row.name) << row.text;
        EXPECT_EQ(p->explicitDrive, row.explicitDrive) << row.text;
        EXPECT_EQ(p->explicitDir, row.explicitDir) << row.text;
    }
}

// The part before the dot decides, in either case of letters: "nul.txt" is the device and "X.NUL"
// is a file. The whole part must match, so "NULL" is no device.
TEST(DosPathParse, DeviceNamesHoldWhateverTheDirectoryOrExtension) {
    struct Row {
        const char* last;
        Device device;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"NUL", Device::Nul},   {"nul.txt", Device::Nul}, {"CON", Device::Con},   {"prn", Device::Prn},
        {"LPT1.X", Device::Prn}, {"AUX", Device::Aux},    {"com1", Device::Aux},  {"NULL", Device::None},
        {"X.NUL", Device::None}, {"", Device::None},      {"LPT2", Device::None},
    };
    // clang-format on
    for (const Row& row : rows) EXPECT_EQ(deviceNamed(row.last), row.device) << row.last;
    const TableDirectories where;
    // The parsed name has lost its drive and directory, so NUL is found under \SUB as well.
    EXPECT_EQ(deviceNamed(parseDosPath(where, "c:\\sub\\nul")->name), Device::Nul);
}

}  // namespace
}  // namespace mivo
