/*
 * Shows a household ledger on a 40-column screen, or a refusal text when memory is short.
 * runLedger chooses between the two by the program memory in force. ledgerScreen then reads the
 * data file, parseLedger turns its text into entries and a count of bad lines, and formatAmount
 * renders the sums. Money is held in whole cents from parsing to display, so the balance carries
 * no rounding. A data file that cannot be read does not stop the screen: it shows no entries and a
 * zero balance.
 */
#include "dos/memory_options/app_program.h"

#include <cctype>

#include "console/screen_table.h"
#include "installer_model/run_state.h"

namespace mivo {
namespace {

constexpr int kFirstEntryRow = 9;
constexpr int kEntryRows = 11;  // rows 9 to 19; the balance follows on row 21
constexpr int kMaxWholeDigits = 6;
constexpr std::size_t kAmountWidth = 13;  // columns 27 to 39

std::string kb(int kilobytes) { return std::to_string(kilobytes) + "KB"; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Consumes the text from the front: sign, whole digits, then a point with one or two decimals.
// Whatever is left over makes it fail, and `cents` is set only on success. For "-42.10" whole is
// 42 and fraction 10, giving 4210 and then -4210.
bool parseAmount(std::string_view s, long long& cents) {
    s = trimmed(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    long long whole = 0;
    int digits = 0;
    while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.front()))) {
        // A seventh digit is refused, leading zeros counted too, so an amount stays within
        // 999,999.99 either way.
        if (digits == kMaxWholeDigits) return false;
        whole = whole * 10 + (s.front() - '0');
        s.remove_prefix(1);
        ++digits;
    }
    long long fraction = 0;
    int decimals = 0;
    if (!s.empty() && s.front() == '.') {
        s.remove_prefix(1);
        // A third decimal is left in `s`, and the leftover test below then refuses the amount.
        while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.front())) && decimals < 2) {
            fraction = fraction * 10 + (s.front() - '0');
            s.remove_prefix(1);
            ++decimals;
        }
        // A point needs a digit after it: "5." is refused here, and ".50" below for having no
        // whole digits.
        if (decimals == 0) return false;
    }
    if (!s.empty() || digits == 0) return false;
    // A single decimal means tenths: for "3.5" the fraction 5 becomes 50, and the amount 350
    // cents.
    if (decimals == 1) fraction *= 10;
    cents = whole * 100 + fraction;
    if (negative) cents = -cents;
    return true;
}

// The text of a field shown in `width` columns: cut, or padded with blanks.
std::string fitted(std::string_view s, std::size_t width) {
    std::string out(s.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// An amount right-aligned in its column; one too wide for it shows as stars.
std::string amountField(long long cents) {
    std::string s = formatAmount(cents);
    if (s.size() > kAmountWidth) return std::string(kAmountWidth, '*');
    return std::string(kAmountWidth - s.size(), ' ') + s;
}

// The ledger's screen; it waits for a key, then gives the screen back to DOS.
int ledgerScreen(ProgramEnv& env, int memoryKb) {
    Ledger ledger;
    bool found = false;
    if (env.drive) {
        try {
            FileReader r = env.drive->openRead(kLedgerDataPath);
            std::string text = r.readAll();
            r.close();
            // Parsed only after the read and the close went through, so a DiskError from either
            // leaves the ledger empty and `found` false, never half filled.
            ledger = parseLedger(text);
            found = true;
        } catch (const DiskError&) {
        }
    }

    Console c(env.machine);
    const Palette p = Palette::standard();
    c.setTextMode40();
    c.setColour(p.frame, p.background, p.background);
    c.clearScreen();
    // clang-format off
    playLines(c, {
        {2, {{p.title, "Mivo HOME LEDGER", 13}}},
        {4, {{p.body, "Memory found:"}, {p.highlight, kb(memoryKb), 16}}},
        {5, {{p.body, "Memory needed:"}, {p.highlight, "more than " + kb(kLedgerNeedsMoreThanKb), 16}}},
        {7, {{p.label, "DATE"}, {p.label, "ENTRY", 12}, {p.label, "AMOUNT", 34}}},
    });
    // clang-format on
    long long balance = 0;
    // The balance sums all entries, including the older ones that do not fit on the screen.
    for (const LedgerEntry& e : ledger.entries) balance += e.cents;
    // Only the last entries are shown: with 15 of them `first` is 4, and the entries at 4 to 14
    // fill the 11 rows.
    std::size_t first = ledger.entries.size() > kEntryRows ? ledger.entries.size() - kEntryRows : 0;
    c.moveCursor(kFirstEntryRow, 1);
    if (!found) playLine(c, {kFirstEntryRow, {{p.body, "No entries yet: LEDGER.DAT not found."}}});
    for (std::size_t i = first; i < ledger.entries.size(); ++i) {
        const LedgerEntry& e = ledger.entries[i];
        // The text is cut to 15 columns from column 12, so it ends at 26, just before the amount
        // at 27.
        playLine(c, {0,
                     {{p.body, fitted(e.date, 10)},
                      {p.body, fitted(e.what, 15), 12},
                      {e.cents < 0 ? p.emphasis : p.highlight, amountField(e.cents), 27}}});
    }
    if (ledger.unreadableLines > 0)
        playLine(c, {0, {{p.emphasis, std::to_string(ledger.unreadableLines) + " line(s) of LEDGER.DAT unreadable"}}});
    // Placed by row, not after the last entry: the entries end at row 19 at the latest and the
    // line about unreadable ones takes one more, so row 21 is still free.
    playLine(c, {21, {{p.label, "BALANCE", 12}, {balance < 0 ? p.emphasis : p.highlight, amountField(balance), 27}}});
    c.moveCursor(23, 1);
    playLine(c, {0, {{p.prompt, "Press any key to return to DOS..."}}});
    env.readKey();

    Screen& s = env.machine.screen;
    s.fill(Cell{' ', 7, 0});
    s.setBorder(0);
    s.setCursor(1, 1);
    s.showCursor(true);
    env.machine.host.present(env.machine);
    return 0;
}

}  // namespace

// Cuts each line at its first and last comma, so the text between may hold commas itself:
// "1984-01-05,MILK, EGGS,-3.20" gives the text "MILK, EGGS" and -320 cents. An amount must
// therefore be written without thousands commas. The date is kept as found, unchecked.
Ledger parseLedger(std::string_view text) {
    Ledger ledger;
    std::size_t end = text.find('\x1a');
    if (end != std::string_view::npos) text = text.substr(0, end);
    while (!text.empty()) {
        // CR and LF each end a line here; the empty line this makes inside a CR LF pair is dropped
        // by the blank-line test.
        std::size_t eol = text.find_first_of("\r\n");
        std::string_view line = trimmed(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (line.empty()) continue;
        std::size_t c1 = line.find(',');
        std::size_t c2 = c1 == std::string_view::npos ? c1 : line.rfind(',');
        LedgerEntry e;
        // With a single comma both searches find the same one, so the line lacks a field and
        // counts as unreadable.
        if (c1 == std::string_view::npos || c2 == c1 || !parseAmount(line.substr(c2 + 1), e.cents)) {
            ++ledger.unreadableLines;
            continue;
        }
        e.date = std::string(trimmed(line.substr(0, c1)));
        e.what = std::string(trimmed(line.substr(c1 + 1, c2 - c1 - 1)));
        ledger.entries.push_back(std::move(e));
    }
    return ledger;
}

std::string formatAmount(long long cents) {
    // Negated as unsigned, because the lowest long long has no positive counterpart and negating
    // it signed would overflow.
    unsigned long long magnitude =
        cents < 0 ? 0ull - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    std::string whole = std::to_string(magnitude / 100);
    // Works from the right so that earlier positions stay valid: "1250000" becomes "1250,000" and
    // then "1,250,000".
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
    unsigned long long c = magnitude % 100;
    return (cents < 0 ? "-" : "") + whole + "." + static_cast<char>('0' + c / 10) + static_cast<char>('0' + c % 10);
}

std::string ledgerRefusal(int memoryFoundKb) {
    return "\r\nMivo HOME LEDGER  Version 1.00\r\n"
           "Memory found: " +
           kb(memoryFoundKb) +
           "\r\n"
           "\r\n"
           "Sorry: the ledger needs more than\r\n"
           "128KB of memory to run. Add the\r\n"
           "memory-expansion option to this\r\n"
           "diskette, then restart your Mivo.\r\n";
}

int runLedger(ProgramEnv& env) {
    int found = env.memory.layout.programKb;
    // Exactly 128KB is still refused. The smallest layout with the expansion leaves 176KB for
    // programs, so it passes.
    if (found <= kLedgerNeedsMoreThanKb) {
        env.out(ledgerRefusal(found));
        return 1;
    }
    return ledgerScreen(env, found);
}

}  // namespace mivo
