/*
 * Draws the two halves of one 40-column screen: a report of the memory in force and, below it, a
 * selector for the option kept on the diskette. The report is drawn once and ends; the selector
 * reads the record, then loops on keys until an option is recorded or the user leaves. What the
 * diskette holds and what the screen shows are kept apart, and the status row comes from comparing
 * the two. The report must run first, since it clears the whole screen.
 */
#include "dos/memory_options/optset_program.h"

#include <cstdint>
#include <initializer_list>

#include "console/screen_table.h"
#include "installer_model/run_state.h"

namespace mivo {
namespace {

// Rows of the OPTSET screen.
constexpr int kHeadingRow = 1;
constexpr int kInForceRow = 3;   // rows 3 to 7: SIZEUP's report
constexpr int kStatusRow = 10;   // which option the diskette outline shows
constexpr int kOutlineTop = 11;  // rows 11 to 15: the diskette outline
// The label rows are the outline's three inner rows, so this must stay kOutlineTop + 1; rows 11
// and 15 hold its top and bottom edges.
constexpr int kLabelRow = 12;    // rows 12 to 14: its label lines, and what the option gives
constexpr int kMessageRow = 17;  // rows 17 and 18: notes and messages
constexpr int kKeysRow = 20;     // rows 20 to 22: the keys
constexpr int kRestRow = 24;     // where the cursor is left for DOS

std::string kb(int kilobytes) { return std::to_string(kilobytes) + "KB"; }

// The console set up for the OPTSET screen: 40 columns, blue background and border.
void setUpConsole(Console& c, const Palette& p) {
    c.setTextMode40();
    c.setColour(p.frame, p.background, p.background);
}

// Prints pieces on a row from column 1 and blanks the rest of it up to
// column 39, so that whatever stood there before is gone.
void showRow(Console& c, int row, std::initializer_list<Piece> pieces) {
    c.moveCursor(row, 1);
    for (const Piece& piece : pieces) playPiece(c, piece);
    // The row test covers text that ran past the end of the row: the cursor is then on the next
    // row, which must not be blanked. With the cursor at column 30, ten spaces fill columns 30 to
    // 39, so the padding itself does not wrap.
    if (c.row() == row && c.col() < 40) c.print(spaces(40 - c.col()), Ending::Continued);
    if (c.row() == row) c.lineEnd();
}

void blankRow(Console& c, int row) { showRow(c, row, {}); }

// Blanks rows first..last in the console's colours, straight in the cells,
// so that nothing scrolls even on rows 24 and 25.
void blankRows(Console& c, int first, int last) {
    Screen& s = c.screen();
    Cell blank{' ', static_cast<std::uint8_t>(c.foreground()), static_cast<std::uint8_t>(c.background() % 8)};
    for (int row = first; row <= last; ++row)
        for (int col = 1; col <= s.columns(); ++col) s.put(row, col, blank);
}

// Leaves the screen as it stands, with the cursor shown where DOS goes on.
void handBackToDos(Console& c) {
    Screen& s = c.screen();
    s.setCursor(kRestRow, 1);
    s.showCursor(true);
    c.machine().host.present(c.machine());
}

// Holds one run of the selector: reading_ is what the diskette is known to hold, shown_ the option
// on screen. The space bar moves shown_ alone; reading_ changes at the first read and after a
// successful write.
class Selector {
  public:
    explicit Selector(ProgramEnv& env) : env_(env), c_(env.machine), p_(Palette::standard()) {}

    int run() {
        setUpConsole(c_, p_);
        // The colours must be set before this, because the blank cells take the console's current
        // ones. Rows 1 to 8 keep the report.
        blankRows(c_, kStatusRow - 1, 25);
        // Past this test env_.drive is not null; the reading and writing below dereference it
        // without asking again.
        if (!env_.drive || env_.drive == env_.memoryDisk) return refuseDrive();
        reading_ = readOptionRecord(*env_.drive);
        shown_ = reading_.option;
        // CONFIG.SYS is read just when the record was found or plainly missing. After an
        // unreadable record or an empty drive the && stops before a second disk access, and the
        // status row tells the trouble instead.
        restingNote_ =
            (reading_.state == RecordState::Recorded || reading_.state == RecordState::Absent) && !diskLoadsDriver();
        // The outline goes first: its lines begin with 21 blanks and are blank inside, which would
        // wipe the figures and labels that drawOption() puts on the same rows.
        drawOutline();
        drawOption();
        showRestingMessage();
        showKeys();
        for (;;) {
            switch (selectorAction(env_.readKey())) {
                case SelectorAction::Next:
                    shown_ = nextOption(shown_);
                    drawOption();
                    showRestingMessage();
                    break;
                case SelectorAction::Record:
                    if (record()) return 0;
                    break;
                case SelectorAction::Leave: return leave();
                case SelectorAction::Refuse: c_.beep(); break;
            }
        }
    }

  private:
    std::string driveName() const { return std::string(1, env_.currentDrive) + ":"; }

    bool diskLoadsDriver() {
        try {
            FileReader r = env_.drive->openRead("\\CONFIG.SYS");
            std::string text = r.readAll();
            r.close();
            return configLoadsDriver(text);
        } catch (const DiskError&) {
            // A CONFIG.SYS that cannot be opened or read counts as one that does not load the
            // driver, so the note is shown instead of an error.
            return false;
        }
    }

    // Only a diskette keeps a record across a restart: the memory disk C: does not.
    int refuseDrive() {
        showRow(c_, kStatusRow, {{p_.emphasis, "Drive " + driveName() + " is the memory disk."}});
        showRow(c_, kMessageRow, {{p_.body, "Record the option on your DOS diskette:"}});
        showRow(c_, kMessageRow + 1,
                {{p_.body, "type "},
                 {p_.highlight, "\"A:\""},
                 {p_.body, ", press "},
                 {p_.highlight, "\"Enter\""},
                 {p_.body, ", then OPTSET."}});
        handBackToDos(c_);
        return 1;
    }

    void drawOutline() {
        c_.setColour(p_.diagram);
        c_.moveCursor(kOutlineTop, 1);
        // clang-format off
        playLines(c_, {
            {0, {{kKeep, "                     ┌────────────────┐"}}},
            {0, {{kKeep, "                     │                │"}}},
            {0, {{kKeep, "                     │                │"}}},
            {0, {{kKeep, "                     │                │"}}},
            {0, {{kKeep, "                     └────────────────┘"}}},
        });
        // clang-format on
    }

    // The status row, what the option shown gives (left of the outline) and
    // its label lines inside the outline.
    void drawOption() {
        // Without a record reading_.option is the default, so the same comparison serves both
        // kinds of diskette. With nothing recorded the row says "Default (none recorded in A:)";
        // the space bar makes shown_ differ and brings the "Enter" line, and going round to the
        // default brings the first text back.
        if (reading_.state == RecordState::Recorded && shown_ == reading_.option) {
            showRow(c_, kStatusRow, {{p_.label, "Recorded on the diskette in drive " + driveName()}});
        } else if (reading_.state != RecordState::Recorded && shown_ == reading_.option) {
            std::string why = reading_.state == RecordState::Absent       ? "none recorded in "
                              : reading_.state == RecordState::NoDiskette ? "no diskette in "
                                                                          : "record unreadable in ";
            showRow(c_, kStatusRow, {{p_.label, "Default (" + why + driveName() + ")"}});
        } else {
            showRow(c_, kStatusRow, {{p_.highlight, "Press \"Enter\" to record this option."}});
        }

        MemoryLayout l = layoutOf(shown_);
        givesRow(kLabelRow, "Programs", kb(l.programKb));
        givesRow(kLabelRow + 1, "Disk C:", l.memoryDiskKb > 0 ? kb(l.memoryDiskKb) : "none");
        givesRow(kLabelRow + 2, "Video", kb(l.videoKb));

        // The label lines fill the outline's 16 columns: the space bar goes
        // round from the longest label to STANDARD's shorter one.
        const OptionLabel& label = optionLabel(shown_);
        labelLine(kLabelRow, shown_ == MemoryOption::Standard ? 13 : p_.option, label.line1);
        labelLine(kLabelRow + 1, 14, label.line2);
        labelLine(kLabelRow + 2, 12, label.line3);
    }

    void labelLine(int row, int colour, std::string_view text) {
        std::string full(text);
        // Cuts or pads to exactly 16 columns, 23 to 38, so a shorter label covers the rest of a
        // longer one and no label can overwrite the edge at column 39.
        full.resize(16, ' ');
        c_.moveCursor(row, 23);
        playLine(c_, {0, {{colour, full}}});
    }

    // One of the rows left of the outline: columns 1 to 20, nothing further.
    void givesRow(int row, std::string_view name, const std::string& value) {
        c_.moveCursor(row, 1);
        playPiece(c_, {p_.body, name});
        playPiece(c_, {p_.highlight, value, 11});
        // Blanks up to column 20 and no further, as the outline begins at column 22. "128KB" put
        // at column 11 leaves the cursor at 16, so five spaces wipe the rest of a longer earlier
        // value.
        c_.print(spaces(21 - c_.col()), Ending::Continued);
    }

    // Also called after each press of the space bar, so the blank branch clears a failure message
    // that record() left in these two rows.
    void showRestingMessage() {
        if (restingNote_) {
            showRow(c_, kMessageRow, {{p_.emphasis, "This diskette's CONFIG.SYS does not"}});
            showRow(c_, kMessageRow + 1, {{p_.emphasis, "load ZORORUR.COM: no option is used."}});
        } else {
            blankRow(c_, kMessageRow);
            blankRow(c_, kMessageRow + 1);
        }
    }

    void showKeys() {
        showRow(c_, kKeysRow, {{p_.highlight, "\"space bar\""}, {p_.body, " shows the next option"}});
        showRow(c_, kKeysRow + 1, {{p_.highlight, "\"Enter\""}, {p_.body, " records the option shown"}});
        showRow(c_, kKeysRow + 2, {{p_.highlight, "\"Esc\""}, {p_.body, " leaves the option as it is"}});
    }

    bool record() {
        std::uintmax_t bytes = 0;
        RecordOutcome outcome = writeOptionRecord(*env_.drive, shown_, bytes);
        if (outcome != RecordOutcome::Recorded) {
            RecordFailureText t = recordFailureText(outcome, env_.currentDrive);
            c_.beep();
            showRow(c_, kMessageRow, {{p_.emphasis, t.line1}});
            showRow(c_, kMessageRow + 1, {{p_.emphasis, t.line2}});
            return false;
        }
        env_.machine.trace("@write " + driveName() + std::string(kOptionRecordPath) + " " + std::to_string(bytes));
        // Must come before drawOption(): the status row is chosen from reading_, and with the old
        // value it could still ask for "Enter".
        reading_ = {RecordState::Recorded, shown_};
        drawOption();
        showRow(c_, kMessageRow, {{p_.option, "The option is recorded in drive " + driveName() + "."}});
        blankRow(c_, kMessageRow + 1);
        showRow(c_, kKeysRow, {{p_.body, "Restart your Mivo to use it: press"}});
        showRow(c_, kKeysRow + 1,
                {{p_.body, "and hold "},
                 {p_.highlight, "\"Ctrl\""},
                 {p_.body, ","},
                 {p_.highlight, "\"Alt\""},
                 {p_.body, " and "},
                 {p_.highlight, "\"Del\""},
                 {p_.body, "."}});
        blankRow(c_, kKeysRow + 2);
        // The option takes effect at the next start from this diskette.
        env_.machine.host.hint(restartStep(NextStep::Diskette::Backup));
        handBackToDos(c_);
        return true;
    }

    int leave() {
        showRow(c_, kMessageRow, {{p_.body, "The memory option was not changed."}});
        blankRow(c_, kMessageRow + 1);
        for (int row = kKeysRow; row <= kKeysRow + 2; ++row) blankRow(c_, row);
        handBackToDos(c_);
        return 1;
    }

    ProgramEnv& env_;
    Console c_;
    Palette p_;
    RecordReading reading_;
    MemoryOption shown_ = kDefaultMemoryOption;
    bool restingNote_ = false;
};

}  // namespace

// Compares the whole key string, so longer strings and an empty one are refused with a beep.
// Ctrl+C arrives as byte 3 and leaves the same way as Esc, without touching the record.
SelectorAction selectorAction(std::string_view key) {
    if (key == " ") return SelectorAction::Next;
    if (key == "\r") return SelectorAction::Record;
    if (key == "\x1b" || key == "\x03") return SelectorAction::Leave;
    return SelectorAction::Refuse;
}

// The second line's promise rests on writeOptionRecord() replacing the record in one step.
// Recorded has no message and falls out to the empty pair; with no default label, a compiler can
// point out an outcome added to the enum but not here.
RecordFailureText recordFailureText(RecordOutcome outcome, char drive) {
    std::string d = std::string(1, drive) + ":";
    switch (outcome) {
        case RecordOutcome::WriteProtected:
            return {"The diskette in " + d + " is write-protected.", "Nothing was changed."};
        case RecordOutcome::DiskFull: return {"The diskette in " + d + " is full.", "Nothing was changed."};
        case RecordOutcome::NotReady: return {"There is no diskette in drive " + d, "Nothing was changed."};
        case RecordOutcome::Failed: return {"The diskette in " + d + " cannot be written.", "Nothing was changed."};
        case RecordOutcome::Recorded: break;
    }
    return {"", ""};
}

int runSizeup(ProgramEnv& env) {
    Console c(env.machine);
    const Palette p = Palette::standard();
    setUpConsole(c, p);
    c.clearScreen();
    const MemoryInForce& m = env.memory;
    const MemoryLayout& l = m.layout;
    int diskKb = 0;
    // The size comes from the memory disk itself and not from the layout. Without a disk, or with
    // one whose capacity is not known, it stays 0 and the report says "none"; 65536 bytes give
    // 64KB.
    if (env.memoryDisk && env.memoryDisk->capacity()) diskKb = static_cast<int>(*env.memoryDisk->capacity() / 1024);
    showRow(c, kHeadingRow, {{p.title, "OPTSET", 18}});
    showRow(c, kInForceRow,
            {{p.body, "Your Mivo has "}, {p.highlight, kb(kInstalledMemoryKb)}, {p.body, " of memory."}});
    showRow(c, kInForceRow + 1,
            {{p.label, m.driverLoaded ? "In force since start-up:" : "In force (driver not loaded):"}});
    showRow(c, kInForceRow + 2, {{p.body, "  Memory for programs"}, {p.highlight, kb(l.programKb), 26}});
    showRow(c, kInForceRow + 3, {{p.body, "  Memory disk C:"}, {p.highlight, diskKb > 0 ? kb(diskKb) : "none", 26}});
    showRow(c, kInForceRow + 4, {{p.body, "  Video buffer"}, {p.highlight, kb(l.videoKb), 26}});
    handBackToDos(c);
    return 0;
}

int runQsel(ProgramEnv& env) { return Selector(env).run(); }

}  // namespace mivo
