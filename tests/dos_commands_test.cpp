// The DOS commands at the prompt, case by case: what they print and what they
// leave on the diskettes. Each case boots a diskette without AUTOEXEC.BAT
// (so the prompt comes at once) and types its command lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "dos/disks/file_ops.h"
#include "dos_fixture.h"
#include "drives/disk_image/image_file.h"

namespace mivo::test {
namespace {

// Boots a simulated DOS machine from diskettes built on the host, types command lines at its
// prompt, and checks the screen and the files left behind. A table of cases runs through one
// parameterized test: its files become a boot diskette, its lines become keystrokes, and the
// screen rows in the run's trace are searched for the expected texts in order. The separate tests
// cover what the table can't express, such as host links and permissions, the printer file, memory
// use, the diskette shelf and FAT images. Each test works in its own temporary folder, so no state
// passes from one to another. Host files are changed before the boot and read after the run has
// ended.
struct CommandCase {
    const char* name;
    // Paths are host paths with '/' between folder and file, relative to the diskette's root. An
    // empty content stands for a file of no bytes.
    Files files;
    std::vector<std::string> lines;  // typed at the prompt
    std::vector<std::string> shows;  // texts the screen shows, in this order
    Files expectFiles;               // files on A: afterwards (kAbsent: none)
    // Gives the machine a drive C:. Without it "c:" answers "Invalid drive", as the DriveChanges
    // case expects.
    bool memoryDisk = false;
};

// Compared with the expected content to mean that the file must not exist. An empty string could
// not serve for this, because an empty file is a legitimate expectation.
const std::string kAbsent = "<absent>";

// GoogleTest finds this by argument-dependent lookup and uses it in its messages. Without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Builds the table for the parameterized test. In each row the order of the shown texts matters,
// while the files expected afterwards are independent of each other; a file that is not listed
// there is not checked.
std::vector<CommandCase> commandCases() {
    // Fits on the boot diskette but not on the memory disk. The case then lists C: and expects
    // "File not found", so a copy that ran out of room must not leave a partial file.
    std::string big(200000, 'b');
    return {
        {"CopyOneFile", {{"X.TXT", "hello"}}, {"copy x.txt y.txt"}, {"        1 File(s) copied"}, {{"Y.TXT", "hello"}}},
        {"CopyWildcardsListsTheFilesIntoADirectory",
         {{"ONE.DAT", "1"}, {"TWO.DAT", "2"}, {"SUB/KEEP", ""}},
         {"copy *.dat sub", "dir sub"},
         {"A:ONE.DAT", "A:TWO.DAT", "        2 File(s) copied", "ONE      DAT        1"},
         {{"SUB/ONE.DAT", "1"}, {"SUB/TWO.DAT", "2"}}},
        {"CopyJoinsSeveralFilesIntoOne",
         {{"A.TXT", "a\r\n\x1a"}, {"B.TXT", "b\r\n"}},
         {"copy *.txt all.doc"},
         {"A:A.TXT", "A:B.TXT", "        1 File(s) copied"},
         {{"ALL.DOC", "a\r\nb\r\n\x1a"}}},
        {"CopyOfAMissingFile", {}, {"copy nosuch.txt c:"}, {"File not found", "        0 File(s) copied"}, {}},
        {"CopyOntoItself",
         {{"X.TXT", "x"}},
         {"copy x.txt a:"},
         {"File cannot be copied onto itself", "        0 File(s) copied"},
         {}},
        {"CopyToAFullDisk",
         {{"BIG.DAT", big}},
         {"copy big.dat c:", "dir c:"},
         {"Insufficient disk space", "        0 File(s) copied", "File not found"},
         {},
         true},
        {"PathsNeverLeaveTheDrive",
         {{"X.TXT", "x"}},
         {"copy a:..\\..\\x c:", "copy x.txt ..\\y.txt", "type \\..\\x.txt", "cd .."},
         {"File not found", "        0 File(s) copied", "Invalid directory", "File not found", "Invalid directory"},
         {},
         true},
        {"CopyFromTheKeyboard",
         {},
         {"copy con note.txt", "first line", "second<F6>"},
         {"first line", "second^Z", "        1 File(s) copied"},
         {{"NOTE.TXT", "first line\r\nsecond"}}},
        {"DelRemovesAndAsksBeforeAll",
         {{"X.TXT", "x"}, {"Y.TXT", "y"}},
         {"del x.txt", "del x.txt", "del *.*"},
         {"File not found", "Are you sure (Y/N)? "},
         {{"X.TXT", kAbsent}, {"Y.TXT", "y"}}},
        {"DirListsFilesAndSpaceButNotTheSystemFiles",
         {{"README.TXT", "12345"}, {"OPTSET/OPTSET.BAT", "x"}},
         {"dir"},
         {" Volume in drive A has no label", " Directory of  A:\\", "COMMAND  COM    17408   1-01-80  12:00a",
          "OPTSET       <DIR>      1-01-80  12:00a", "README   TXT        5   1-01-80  12:00a",
          "        3 File(s)    319488 bytes free"},
         {}},
        {"TypeStopsAtTheByte26", {{"X.TXT", "one\r\ntwo\r\n\x1ahidden"}}, {"type x.txt"}, {"one", "two", "A>"}, {}},
        {"VerAndVol", {}, {"ver", "vol"}, {"Mivo DOS Version 2.10", " Volume in drive A has no label"}, {}},
        {"DriveChanges", {}, {"c:", "b:"}, {"A>c:", "Invalid drive", "A>b:", "Invalid drive", "A>"}, {}},
        {"DriveChangeToTheMemoryDisk",
         {},
         {"c:", "dir"},
         {"A>c:", "C>dir", "Directory of  C:\\", "File not found"},
         {},
         true},
        {"ModeSelectsTheDisplay",
         {{"MODE.COM", programFile("MODE", "", 600)}},
         {"mode xx", "mode bw80"},
         {"Invalid parameters"},
         {}},
        {"MorePagesItsInput",
         {{"MORE.COM", programFile("MORE", "", 400)},
          {"LONG.TXT",
           [] {
               std::string t;
               for (int i = 1; i <= 30; ++i) t += "line " + std::to_string(i) + "\r\n";
               return t;
           }()}},
         {"more<long.txt"},
         {"line 1", "line 24", "-- More --"},
         {}},
        {"PipesFeedTheNextCommand",
         {{"MORE.COM", programFile("MORE", "", 400)}, {"X.TXT", "piped\r\n"}},
         {"type x.txt | more"},
         {"A>type x.txt | more", "piped", "A>"},
         {}},
        {"LineEditingKeys",
         {},
         {"verr<Backspace>", "<F3>", "xyz<Esc>ver", "<F1><F1>"},
         {"Mivo DOS Version 2.10", "A>ver", "Mivo DOS Version 2.10", "A>xyz\\", "Mivo DOS Version 2.10", "A>ve",
          "Bad command or file name"},
         {}},
        {"DirectoriesAreMadeEnteredAndRemoved",
         {},
         {"md work", "cd work", "copy con a.txt", "x<F6>", "cd", "cd \\", "rd work", "del work\\a.txt", "y", "rd work",
          "dir"},
         {"A:\\WORK", "Invalid path, not directory,", "or directory not empty", "File(s)"},
         {{"WORK", kAbsent}}},
        {"RenameKeepsTheContent",
         {{"OLD.TXT", "content"}, {"TAKEN.TXT", "t"}},
         {"ren old.txt new.txt", "ren new.txt taken.txt"},
         {"Duplicate file name or File not found"},
         {{"OLD.TXT", kAbsent}, {"NEW.TXT", "content"}}},
        {"PathFindsProgramsElsewhere",
         {{"BIN/MODE.COM", programFile("MODE", "", 600)}},
         {"mode bw80", "path", "path \\bin", "mode xx", "path ;", "path"},
         {"Bad command or file name", "No Path", "Invalid parameters", "No Path"},
         {}},
        {"AnUnknownProgramFileIsRefused",
         {{"JUNK.COM", "not a program"}, {"DRV.COM", driverFile("VIRTDRV", "", 300)}},
         {"junk", "drv"},
         {"Error in EXE file", "Load it with DEVICE= in CONFIG.SYS"},
         {}},
        {"DirectoriesEndAtTheLongestPathDosTakes",
         // \LONGDIR0\...\LONGDIR6 is 63 characters; the host holds one level more.
         {{"LONGDIR0/LONGDIR1/LONGDIR2/LONGDIR3/LONGDIR4/LONGDIR5/LONGDIR6/LONGDIR7/F.TXT", "deep"}},
         {"cd longdir0\\longdir1\\longdir2\\longdir3\\longdir4\\longdir5\\longdir6", "md new", "cd longdir7"},
         {"Unable to create directory", "Invalid directory"},
         {{"LONGDIR0/LONGDIR1/LONGDIR2/LONGDIR3/LONGDIR4/LONGDIR5/LONGDIR6/NEW", kAbsent}, {"NEW", kAbsent}}},
        {"TwoHostNamesOfOneDosNameAreOneFile",
         {{"A.TXT", "upper"}, {"a.txt", "lower"}},
         {"dir", "type a.txt"},
         {"A        TXT        5", "        2 File(s)", "upper"},
         {{"a.txt", "lower"}}},
        {"AnAppendNeedsRoomOnlyForItsGrowth",
         // About 10K free: the diskette holds the three and the system files.
         {{"BIG.TXT", std::string(150000, 'b')},
          {"X.TXT", std::string(60000, 'x')},
          {"FILL.DAT", std::string(100000, 'f')}},
         {"echo hi>>big.txt", "copy fill.dat new.dat"},
         {"Insufficient disk space"},
         {{"BIG.TXT", std::string(150000, 'b') + "hi\r\n"}, {"NEW.DAT", kAbsent}}},
    };
}

// Carries no state of its own; it only ties the case type to the test. Each case makes its own
// folder and boots its own machine.
class Commands : public ::testing::TestWithParam<CommandCase> {};

// Runs one row of the table from start to end. For CopyOneFile it puts X.TXT on the diskette,
// types "copy x.txt y.txt", looks for "1 File(s) copied" among the screen rows and then reads
// Y.TXT back from the host folder.
TEST_P(Commands, RunAtThePrompt) {
    const CommandCase& c = GetParam();
    TempDir dir;
    // The original c.files stays in use below for the empty files, so whatever is added for the
    // memory disk is not touched by that loop.
    Files files = c.memoryDisk ? withMemoryDisk(c.files) : c.files;
    fs::path a = makeBootDiskette(dir / "a", files);
    // A single blank cell makes an empty file on the host.
    for (const auto& [path, content] : c.files)
        if (content.empty()) writeBytes(a / path, "");
    RunResult r = bootFrom(dir / "m", a, typedLines(c.lines));
    // The scripts here end without <PowerOff> and give status 3; a run that ends with <PowerOff>
    // gives 0. Any other status means the machine did not get through the script, so checking the
    // screen would be pointless.
    ASSERT_EQ(r.status, 3) << r.error;
    // Every screen the trace shows, so that scrolled text still counts.
    std::string seen;
    // A screen row in the trace has two characters and then '|', which tells it from event lines
    // such as "@mode 80". dumpRow expects a heading line before row 1, so the newline put in front
    // stands in for an empty heading.
    std::istringstream in(r.trace);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 3 && line[2] == '|') seen += dumpRow("\n" + line, 1) + "\n";
    // Search position for the next text. It moves past each match, so a text listed twice needs
    // two places in the rows; after a miss it stays where it was, and the later texts are still
    // checked.
    std::size_t at = 0;
    for (const auto& text : c.shows) {
        auto found = seen.find(text, at);
        EXPECT_NE(found, std::string::npos) << "missing: " << text << "\n" << screenText(r.dump);
        if (found != std::string::npos) at = found + text.size();
    }
    // Read from the host folder after the run, byte for byte, so line ends and a closing byte 26
    // count. ALL.DOC, for instance, must hold one byte 26 at its end and none between the joined
    // files.
    for (const auto& [name, content] : c.expectFiles) {
        if (content == kAbsent) {
            EXPECT_FALSE(fs::exists(a / name)) << name;
        } else {
            EXPECT_EQ(readBytes(a / name), content) << name;
        }
    }
}

// The case name becomes the last part of the test name, as in
// Cases/Commands.RunAtThePrompt/CopyOneFile. GoogleTest needs these names to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, Commands, ::testing::ValuesIn(commandCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CommandsOnTheMachine, NothingOutsideADriveIsReached) {
    // A link on the diskette to a file outside it is invisible to DOS.
    TempDir dir;
    // Lies in the folder directly above the diskette's, so both a ".." in a DOS path and the UP
    // link would lead to it if either were followed.
    writeBytes(dir / "secret.txt", "classified");
    fs::path a = makeBootDiskette(dir / "a", withMemoryDisk({}));
    fs::create_symlink(dir / "secret.txt", a / "LINK.TXT");
    // Points at the parent of the diskette folder, which makes UP\SECRET.TXT a second route to the
    // same file.
    fs::create_directory_symlink(dir.path(), a / "UP");
    // Tries reading, copying, listing and deleting through the links, then the plain ".." path.
    // The copies go to C: so that anything that got through would stay there as a file.
    RunResult r = bootFrom(dir / "m", a,
                           typedLines({"type link.txt", "copy link.txt c:", "dir up",
                                       "copy up\\secret.txt c:", "del link.txt", "copy a:..\\secret.txt c:"}));
    ASSERT_EQ(r.status, 3);
    EXPECT_EQ(readBytes(dir / "secret.txt"), "classified");
    // is_symlink looks at the link itself, where exists would follow it to its target. DEL must
    // have removed neither the link nor the file behind it.
    EXPECT_TRUE(fs::is_symlink(a / "LINK.TXT"));
    // The host folder behind drive C:. Three copies were aimed at it, and none may have left even
    // an empty file.
    EXPECT_TRUE(fs::is_empty(dir / "m" / "C"));
    EXPECT_EQ(screenText(r.dump).find("classified"), std::string::npos);
}

TEST(CommandsOnTheMachine, AWriteProtectedDisketteAsksAbortRetryIgnore) {
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {{"X.TXT", "x"}});
    // The missing write permission on the host folder is what the machine takes for a
    // write-protect tab. It has to go after the diskette is made, since the files are written into
    // that same folder.
    fs::permissions(a, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // The final "a" is the answer to the critical-error question, not part of the command line.
    // Its echo is expected right after "Ignore?".
    RunResult r = bootFrom(dir / "m", a, typed("copy x.txt y.txt") + " a");
    ASSERT_EQ(r.status, 3);
    std::string text = screenText(r.dump);
    EXPECT_NE(text.find("Write protect error writing drive A\nAbort, Retry, Ignore? a"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(a / "Y.TXT"));
}

TEST(CommandsOnTheMachine, ModeBw80GivesEightyColumns) {
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {{"MODE.COM", programFile("MODE", "", 600)}});
    RunResult r = bootFrom(dir / "m", a, typed("mode bw80"));
    // The dump's first line describes the screen. The cursor at row 1, column 3 stands just after
    // "A>", so the mode change also cleared the screen and the prompt came back at the top.
    EXPECT_EQ(r.dump.substr(0, r.dump.find('\n')), "mivo-screen 80x25 border=0 cursor=1,3 shown");
    EXPECT_TRUE(hasEvent(r.trace, "@mode 80"));
}

TEST(CommandsOnTheMachine, PrintSendsFilesToThePrinter) {
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {{"PRINT.COM", programFile("PRINT", "", 900)}, {"X.TXT", "text\r\n\x1a"}});
    RunResult r =
        bootFrom(dir / "m", a, typedLines({"print x.txt", "print x.txt", "print nosuch.txt", "echo direct>prn"}));
    // PRINT stops at the byte 26 and adds a form feed after each file, while ECHO sent to PRN adds
    // none. The missing file contributes nothing, so the two texts and "direct" follow one another
    // without a gap.
    EXPECT_EQ(readBytes(dir / "m" / "printer.txt"), "text\r\n\ftext\r\n\fdirect\r\n");
    std::string text = screenText(r.dump);
    EXPECT_NE(text.find("Resident part of PRINT installed\n  A:\\X.TXT is currently being printed"), std::string::npos);
    EXPECT_NE(text.find("File not found"), std::string::npos);
}

TEST(CommandsOnTheMachine, ThePrinterAppendsInPlaceAndKeepsWhatItPrinted) {
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {{"X.TXT", "text\r\n\x1a"}});
    // Written before the first boot, so the run starts with a printer file that already has
    // something in it. Power-on must not empty it.
    writeBytes(dir / "m" / "printer.txt", "earlier\r\n");
    // Gives the number of names the file has. Replacing printer.txt by a new file would drop the
    // count for that name from 2 to 1, even if the content were the same.
    auto inode = [&] { return fs::hard_link_count(dir / "m" / "printer.txt"); };
    fs::create_hard_link(dir / "m" / "printer.txt", dir / "second-name");
    // Three ways to the printer that go past PRINT. X.TXT ends at its byte 26 in both COPY and
    // TYPE, and none of the three adds a form feed, as the expected text below shows.
    RunResult r = bootFrom(dir / "m", a, typedLines({"copy x.txt prn", "echo direct>prn", "type x.txt>prn"}));
    ASSERT_EQ(r.status, 3) << r.error;
    // The same file was written: the second name sees every print.
    EXPECT_EQ(inode(), 2u);
    EXPECT_EQ(readBytes(dir / "second-name"), "earlier\r\ntext\r\ndirect\r\ntext\r\n");
}

// Every way to the printer reports a failing printer the same way: the
// critical-error question, and nothing counted as printed.
struct PrinterFailureCase {
    const char* name;
    std::string command;
    // Key typed at the "Abort, Retry, Ignore?" question. Ignoring still must not count the file:
    // both COPY rows expect "0 File(s) copied" after "i".
    std::string answer;
    // Looked for in this order on the final screen, not in the whole trace, so they must still be
    // visible when the run ends.
    std::vector<std::string> shows;
};

// Takes the four commands through two kinds of failure, each on a fresh machine. The first text of
// the DOS message depends on the kind of failure; the rest depends on the command.
TEST(CommandsOnTheMachine, EveryPrinterPathReportsAFailingPrinter) {
    // clang-format off
    const PrinterFailureCase cases[] = {
        {"copy", "copy x.txt prn", "i", {"error writing device PRN", "Abort, Retry, Ignore? i", "        0 File(s) copied"}},
        {"redirection", "echo hello>prn", "a", {"error writing device PRN", "Abort, Retry, Ignore? a"}},
        {"print", "print x.txt", "i", {"error writing device PRN", "Abort, Retry, Ignore? i"}},
        {"joined copy", "copy x.txt+x.txt prn", "i", {"error writing device PRN", "        0 File(s) copied"}},
    };
    // clang-format on
    for (const bool full : {false, true}) {
        for (const auto& c : cases) {
            // Without this a failure inside the loops would not tell which of the eight
            // combinations it came from.
            SCOPED_TRACE(std::string(c.name) + (full ? " out of paper" : " cannot write"));
            TempDir dir;
            fs::path a =
                makeBootDiskette(dir / "a", {{"X.TXT", "text\r\n\x1a"}, {"PRINT.COM", programFile("PRINT", "", 900)}});
            fs::path printer = dir / "m" / "printer.txt";
            std::uintmax_t size = 0;
            if (full) {
                // Paper for two more bytes only.
                writeBytes(printer, "");
                // Leaves room for two bytes. X.TXT prints at least the six bytes of "text\r\n" and
                // ECHO sends the seven of "hello\r\n", so every command runs out before it is
                // done.
                fs::resize_file(printer, kPrinterPaperBytes - 2);
                size = kPrinterPaperBytes - 2;
            } else {
                // printer.txt cannot be written: an immutable regular file (a folder
                // there is a broken machine folder, refused before power-on).
                writeBytes(printer, "");
                // Setting the immutable flag needs privileges and a file system that knows it.
                // Where chattr fails, only this combination is skipped; the out-of-paper ones
                // don't need it and still run.
                if (std::system(("chattr +i '" + printer.string() + "' 2>/dev/null").c_str()) != 0) {
                    std::printf("skipped: chattr +i is not available here\n");
                    continue;
                }
            }
            RunResult r = bootFrom(dir / "m", a, typed(c.command) + " " + c.answer);
            // The flag comes off before the first ASSERT, which would leave the function at once.
            // An immutable file cannot be deleted, and neither can the folder around it.
            if (!full && std::system(("chattr -i '" + printer.string() + "'").c_str()) != 0)
                ADD_FAILURE() << "chattr -i failed";
            ASSERT_EQ(r.status, 3) << r.error;
            std::string text = screenText(r.dump);
            std::size_t at = 0;
            for (const auto& want : c.shows) {
                auto found = text.find(want, at);
                EXPECT_NE(found, std::string::npos) << "missing: " << want << "\n" << text;
                if (found != std::string::npos) at = found;
            }
            // Tells the two failures apart: a full printer is reported as out of paper, one that
            // can't be written as a write fault.
            EXPECT_NE(text.find(full ? "Out of paper error" : "Write fault error"), std::string::npos) << text;
            EXPECT_EQ(text.find("is currently being printed"), std::string::npos) << text;
            if (full) {
                // Not even the two bytes that would have fitted may be written, so a failed print
                // leaves no fragment behind.
                EXPECT_EQ(fs::file_size(printer), size);
            }
        }
    }
}

TEST(CommandsOnTheMachine, EachCommandInterpreterHoldsMemoryUntilThereIsNoRoomForAnother) {
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {{"CHKDSK.COM", programFile("CHKDSK", "", 6000)}});
    std::vector<std::string> lines = {"chkdsk", "command", "chkdsk"};
    for (int i = 0; i < 200; ++i) lines.push_back("command");
    lines.push_back("chkdsk");
    lines.push_back("exit");
    lines.push_back("chkdsk");
    RunResult r = bootFrom(dir / "m", a, typedLines(lines));
    ASSERT_EQ(r.status, 3) << r.error;
    // A copy that is cut down as the numbers are found, which puts them in order. The trace is
    // searched because the early reports have long scrolled off the final screen.
    std::string all = r.trace;
    // 128K for programs: DOS holds 24K, each interpreter 4,256 bytes more;
    // one needs 16K free to start, so 22 start and the rest are refused.
    for (const char* want :
         {"   106496 bytes free", "   102240 bytes free", "    12864 bytes free", "    17120 bytes free"}) {
        // The figures follow from 131072 - 24576 = 106496. One more interpreter leaves 102240, and
        // 22 of them leave 106496 - 22 * 4256 = 12864, below the 16384 needed for another. EXIT
        // gives one back: 12864 + 4256 = 17120.
        auto found = all.find(want);
        EXPECT_NE(found, std::string::npos) << want;
        if (found != std::string::npos) all.erase(0, found);
    }
    EXPECT_NE(r.trace.find("Program too big to fit in memory"), std::string::npos);
}

TEST(CommandsOnTheMachine, DiskcopyAndFormatWorkOnTheShelf) {
    TempDir dir;
    fs::path m = dir / "m";
    // Boot the DOS diskette: FORMAT /S makes blank2 bootable, DISKCOPY then
    // copies the DOS diskette onto blank1, with its prompts.
    RunResult r = runHeadless(m,
                              "{A=dos}<Ctrl-Alt-Del> " + typed("format /s") + " {A=blank2}<Enter> n {A=dos}" +
                                  typed("diskcopy") + " x {A=blank1}x y x {A=blank2}x n",
                              {"boot"});
    ASSERT_EQ(r.status, 3) << r.error;
    fs::path shelf = m / "diskettes";
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole program files into the
    // test output.
    EXPECT_TRUE(readBytes(shelf / "blank1" / "BASIC.COM") == readBytes(shelf / "dos" / "BASIC.COM"));
    // "Copy another": Y copied blank1 (now the DOS copy) onto blank2.
    EXPECT_TRUE(readBytes(shelf / "blank2" / "DISKCOPY.COM") == readBytes(shelf / "dos" / "DISKCOPY.COM"));
    // The second copy writes over what FORMAT put on blank2, so the event in the trace is what
    // shows that the formatting took place.
    EXPECT_TRUE(hasEvent(r.trace, "@format A /S"));
    std::string text = screenText(r.dump);
    EXPECT_NE(text.find("Copy another (Y/N)? n"), std::string::npos) << text;
}

TEST(CommandsOnTheMachine, DiskcopyOntoAWriteProtectedTargetEndsTheCopy) {
    TempDir dir;
    fs::path m = dir / "m";
    // A run of its own, because the diskette folders must exist before the permissions of one can
    // be changed.
    runHeadless(m, "<PowerOff>", {"boot"});  // makes the shelf
    fs::permissions(m / "diskettes" / "blank1",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // The "x" keys answer the prompts for the source and the target diskette, and "n" declines
    // another copy. The protection is only noticed once blank1 is in the drive.
    RunResult r = runHeadless(m, "{A=dos}<Ctrl-Alt-Del> " + typed("diskcopy") + " x {A=blank1}x n", {"boot"});
    std::string text = screenText(r.dump);
    EXPECT_NE(text.find("Target diskette write protected\n\nCopy process ended"), std::string::npos) << text;
    EXPECT_TRUE(fs::is_empty(m / "diskettes" / "blank1"));
}

// On an image the entries keep their attributes: DIR, COPY and DEL pass a
// hidden or a system entry by, as they pass the system files of a folder by
// name; a read-only file is listed; CHKDSK counts the hidden ones.
TEST(CommandsOnTheMachine, OnAnImageHiddenAndSystemEntriesArePassedByTheirAttributes) {
    namespace di = disk_image;
    TempDir dir;
    // Built by hand, since the attributes under test exist only in the entries of an image. The
    // three system files have to be on it for the machine to boot.
    di::FatImage image = di::FatImage::blank();
    for (const char* name : {kBiosFile, kDosFile, kCommandFile}) image.writeFile(name, systemFileContent(name));
    image.writeFile("CHKDSK.COM", programFile("CHKDSK", "", 6000));
    struct Entry {
        const char* name;
        std::uint8_t attributes;
        // Whether DIR must show the entry. A read-only file is listed like a plain one, while
        // either of the hidden and system bits is enough to leave it out.
        bool listed;
    };
    // clang-format off
    const std::vector<Entry> entries = {
        {"SHOWN.TXT", attr::kArchive, true},
        {"RO.TXT", attr::kArchive | attr::kReadOnly, true},
        {"SECRET.TXT", attr::kArchive | attr::kHidden, false},
        {"SYSTEM.DAT", attr::kSystem, false},
        {"BOTH.TXT", attr::kHidden | attr::kSystem, false},
    };
    // clang-format on
    for (const Entry& e : entries) {
        image.writeFile(e.name, std::string("content of ") + e.name);
        // The entry must exist before it can get attributes, so each file is written first.
        image.setAttributes(e.name, e.attributes);
    }
    image.makeDirectory("HIDDIR");
    // A plain file in a hidden directory. It must still be there after the run, and it does not
    // add to CHKDSK's count of hidden files.
    image.writeFile("HIDDIR\\IN.TXT", "inside");
    image.setAttributes("HIDDIR", attr::kHidden);
    fs::path img = dir / "boot.img";
    test::writeImage(img, image);

    // What each command shows goes to a file in LOG, read afterwards.
    RunResult r = bootFrom(dir / "m", img,
                           typedLines({"md work", "md log", "copy *.* work > log\\copy.lst", "dir > log\\dir.lst",
                                       "chkdsk > log\\chk.lst", "del s*.txt"}));
    ASSERT_EQ(r.status, 3) << r.error;
    // Loaded again from the file, so the checks see what the machine wrote back and not the image
    // object made above.
    di::FatImage after = di::loadImage(img);
    const std::string copyList = after.readFile("LOG\\COPY.LST"), dirList = after.readFile("LOG\\DIR.LST"),
                      chkList = after.readFile("LOG\\CHK.LST");
    for (const Entry& e : entries) {
        std::string base = std::string(e.name).substr(0, std::string(e.name).find('.'));
        // DIR pads the name to eight characters and a blank follows, so RO.TXT is looked for as
        // "RO" and seven blanks. With the newline in front only a whole name at the start of a row
        // can match.
        base.resize(9, ' ');
        EXPECT_EQ(dirList.find("\n" + base) != std::string::npos, e.listed) << e.name << "\n" << dirList;
    }
    for (const char* never : {"HIDDIR", "MIVOBIO", "MIVODOS"})
        EXPECT_EQ(dirList.find(never), std::string::npos) << never;
    EXPECT_NE(dirList.find("\nCOMMAND  COM"), std::string::npos) << dirList;
    // COMMAND.COM, CHKDSK.COM, SHOWN.TXT and RO.TXT. The directories WORK and LOG match *.* too
    // but are not copied.
    EXPECT_NE(copyList.find("        4 File(s) copied"), std::string::npos) << copyList;
    // The two system files, SECRET.TXT, SYSTEM.DAT and BOTH.TXT.
    EXPECT_NE(chkList.find("bytes in 5 hidden files"), std::string::npos) << chkList;

    std::set<std::string> copied;
    for (const auto& e : after.list("WORK")) copied.insert(e.name);
    EXPECT_EQ(copied, (std::set<std::string>{"COMMAND.COM", "CHKDSK.COM", "SHOWN.TXT", "RO.TXT"}));
    // DEL S*.TXT took the plain file and passed the hidden one by.
    EXPECT_FALSE(after.find("SHOWN.TXT"));
    for (const char* kept : {"SECRET.TXT", "SYSTEM.DAT", "HIDDIR\\IN.TXT"}) EXPECT_TRUE(after.find(kept)) << kept;
    // SECRET.TXT matches S*.TXT just as SHOWN.TXT does. It must survive with both bits in place,
    // not merely exist.
    EXPECT_EQ(after.find("SECRET.TXT")->attributes, attr::kArchive | attr::kHidden);
}

// REN renames the entry itself, and what DOS refuses it says in its own
// words, never asking "Abort, Retry, Ignore?": the same rows on a folder
// diskette and on an image (a folder keeps no read-only bit).
TEST(CommandsOnTheMachine, RenameAndRefusalsSayWhatDosSays) {
    namespace di = disk_image;
    const std::string big(250000, 'b');  // more than the room left: a copy could not be made
    Files fullRoot;                      // with the three system files, the root's 112 entries
    // F3.TXT to F111.TXT make 109 files, and with the three system files that is 112. Creating a
    // name now fails, but renaming one still works because it takes no new entry.
    for (std::size_t i = 3; i < kRootEntryLimit; ++i) fullRoot["F" + std::to_string(i) + ".TXT"] = "f";
    // One diskette content with the commands typed on it, run on a folder and on an image with the
    // same expectations. An empty list of shown texts means that the commands must succeed
    // silently.
    struct Row {
        const char* name;
        Files files;
        std::vector<std::string> readOnly;  // on the image
        std::vector<std::string> lines;
        std::vector<std::string> shows;  // in this order
        Files after;                     // kAbsent: no such file
        bool imageOnly = false;
    };
    // clang-format off
    const std::vector<Row> rows = {
        {"a plain file", {{"BIG.DAT", big}}, {},
         {"ren big.dat moved.dat"}, {},
         {{"BIG.DAT", kAbsent}, {"MOVED.DAT", big}}},
        {"onto an existing name", {{"A.TXT", "a"}, {"B.TXT", "b"}}, {},
         {"ren a.txt b.txt"}, {"Duplicate file name or File not found"},
         {{"A.TXT", "a"}, {"B.TXT", "b"}}},
        {"a read-only file", {{"RO.TXT", "r"}}, {"RO.TXT"},
         {"ren ro.txt new.txt", "del ro.txt", "copy con ro.txt", "x<F6>", "echo x > ro.txt"},
         {"Access denied", "Access denied", "File creation error", "File creation error"},
         {{"RO.TXT", "r"}, {"NEW.TXT", kAbsent}}, true},
        {"a missing file", {{"A.TXT", "a"}}, {},
         {"ren nosuch.txt x.txt"}, {"Duplicate file name or File not found"},
         {{"A.TXT", "a"}, {"X.TXT", kAbsent}}},
        {"a directory written as a file", {{"SUB/KEEP.TXT", "k"}}, {},
         {"echo x > sub"}, {"File creation error"},
         {{"SUB/KEEP.TXT", "k"}}},
        {"a full root", fullRoot, {},
         {"echo x > new.txt", "copy f3.txt new.txt", "ren f3.txt other.txt"},
         {"File creation error", "File creation error", "0 File(s) copied"},
         {{"NEW.TXT", kAbsent}, {"F3.TXT", kAbsent}, {"OTHER.TXT", "f"}}},
    };
    // clang-format on
    for (const Row& row : rows) {
        for (bool image : {false, true}) {
            // A folder could not hold the read-only bit this row depends on, so the refusals would
            // not come.
            if (row.imageOnly && !image) continue;
            SCOPED_TRACE(std::string(row.name) + (image ? " on an image" : " on a folder"));
            TempDir dir;
            fs::path a = makeBootDiskette(dir / "a", row.files);
            // Filled only for an image that holds BIG.DAT. The place check at the end is skipped
            // for everything else.
            std::optional<di::FatImage::Place> bigBefore;
            if (image) {
                di::FatImage img = di::FatImage::blank();
                for (const char* name : {kBiosFile, kDosFile, kCommandFile})
                    img.writeFile(name, systemFileContent(name));
                for (const auto& [path, content] : row.files) {
                    std::string dosPath = path;
                    std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
                    if (auto slash = dosPath.find('\\');
                        slash != std::string::npos && !img.find(dosPath.substr(0, slash)))
                        img.makeDirectory(dosPath.substr(0, slash));
                    img.writeFile(dosPath, content);
                    // No archive bit: a copy would set it, a rename keeps what there was.
                    img.setAttributes(dosPath, 0);
                }
                // Has to come after the loop, which sets the attributes of every file to 0 and
                // would wipe the bit again.
                for (const auto& name : row.readOnly) img.setAttributes(name, attr::kReadOnly);
                if (row.files.count("BIG.DAT")) bigBefore = img.placeOf("BIG.DAT");
                // From here on the variable names the image file instead of the folder; the boot
                // and the checks below use whichever of the two it holds.
                a = dir / "a.img";
                writeImage(a, img);
            }
            RunResult r = bootFrom(dir / "m", a, typedLines(row.lines));
            ASSERT_EQ(r.status, 3) << r.error;
            std::string seen;
            std::istringstream in(r.trace);
            for (std::string line; std::getline(in, line);)
                if (line.size() > 3 && line[2] == '|') seen += dumpRow("\n" + line, 1) + "\n";
            // Searched over every screen of the run, so a question that was asked and then
            // scrolled away is found as well.
            EXPECT_EQ(seen.find("Abort, Retry, Ignore?"), std::string::npos) << screenText(r.dump);
            std::size_t at = 0;
            for (const auto& text : row.shows) {
                auto found = seen.find(text, at);
                EXPECT_NE(found, std::string::npos) << "missing: " << text << "\n" << screenText(r.dump);
                if (found != std::string::npos) at = found + text.size();
            }
            // With no text to look for, a refused command would otherwise show up only through the
            // files. This names the DOS message directly.
            if (row.shows.empty()) {
                for (const char* error :
                     {"Duplicate file name", "Access denied", "File creation error", "Insufficient"})
                    EXPECT_EQ(seen.find(error), std::string::npos) << error << "\n" << screenText(r.dump);
            }
            std::optional<di::FatImage> after;
            if (image) after = di::loadImage(a);
            for (const auto& [path, content] : row.after) {
                std::string dosPath = path;
                std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
                if (!image) {
                    EXPECT_EQ(fs::exists(a / path), content != kAbsent) << path;
                    if (content != kAbsent) {
                        EXPECT_EQ(readBytes(a / path), content) << path;
                    }
                    continue;
                }
                // On an image the result is read through the directory entries, with the DOS form
                // of the path; the folder branch above has already gone on to the next file.
                EXPECT_EQ(after->find(dosPath).has_value(), content != kAbsent) << path;
                if (content == kAbsent) continue;
                EXPECT_EQ(after->readFile(dosPath), content) << path;
                // The entry kept its attributes (a read-only file stays read-only).
                const bool readOnly = std::find(row.readOnly.begin(), row.readOnly.end(), path) != row.readOnly.end();
                EXPECT_EQ(after->find(dosPath)->attributes, readOnly ? attr::kReadOnly : 0) << path;
            }
            // The file is larger than the free space, so copying and deleting could not have
            // produced it. The unchanged slot and first cluster show that only the name in the
            // entry was changed.
            if (image && bigBefore) {
                // Renamed in place: the same slot and the same clusters.
                auto moved = after->placeOf("MOVED.DAT");
                ASSERT_TRUE(moved);
                EXPECT_EQ(moved->slot, bigBefore->slot);
                EXPECT_EQ(moved->cluster, bigBefore->cluster);
            }
        }
    }
}

TEST(CommandsOnTheMachine, CtrlBreakAtThePromptCancelsTheLine) {
    TempDir dir;
    fs::path a = makeBootDiskette(dir / "a", {});
    // There is no <Enter> after "dir", so the break arrives while the line is still being typed.
    // VER then shows that the prompt takes a fresh line.
    RunResult r = bootFrom(dir / "m", a, "dir<Ctrl-Break> ver<Enter>");
    std::vector<std::string> lines = screenLines(r.dump);
    // The indexes below count back from the end and are unsigned; with fewer than six lines the
    // subtraction would wrap around.
    ASSERT_GE(lines.size(), 6u);
    // The cancelled line and the next prompt are on adjacent rows. Had DIR run, its listing would
    // stand between them.
    EXPECT_EQ(lines[lines.size() - 6], "A>dir^C");
    EXPECT_EQ(lines[lines.size() - 5], "A>ver");
}

}  // namespace
}  // namespace mivo::test
