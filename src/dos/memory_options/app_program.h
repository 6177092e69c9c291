// The application of the shelf's self-starting application diskette: the Mivo
// HOME LEDGER (LEDGER.EXE, started by the diskette's AUTOEXEC.BAT). It needs
// more than the system board's 128KB, which only the memory-expansion option
// gives: with less it says so politely and goes back to DOS; with more it
// runs, showing the household accounts kept in LEDGER.DAT.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "dos/memory_options/program_env.h"

namespace mivo {

inline constexpr int kLedgerNeedsMoreThanKb = kSystemMemoryKb;
inline constexpr std::string_view kLedgerDataPath = "\\LEDGER.DAT";

// One line of LEDGER.DAT: "1984-01-05,GROCERIES,-42.10".
struct LedgerEntry {
    std::string date;
    std::string what;
    long long cents = 0;
};

struct Ledger {
    std::vector<LedgerEntry> entries;
    std::size_t unreadableLines = 0;  // lines that are not date, text and amount
};

// Reads LEDGER.DAT's text (up to the byte 26; blank lines skipped). An amount
// is an optional sign, digits (six at most), and at most two decimals.
Ledger parseLedger(std::string_view text);
// "-42.10", "1,250.00"
std::string formatAmount(long long cents);

// What the ledger shows (with its line ends) when memory is short.
std::string ledgerRefusal(int memoryFoundKb);

// Runs the ledger. Exit code 0 when it ran, 1 when memory was short.
int runLedger(ProgramEnv& env);

}  // namespace mivo
