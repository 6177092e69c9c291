/*
 * Turns the program's arguments into Options and writes the help text, both from one table of
 * options. parseCommandLine() takes an optional mode word, then finds the table row for each
 * argument and calls that row's function, which stores the value or sets the error. Once all
 * arguments are stored, conflictIn() judges the combination. Parsing stops at the first failure,
 * so Options may then be partly filled. usageText() walks the same rows, so a new row with a
 * meaning text is both parsed and listed.
 */
#include "front/common/command_line.h"

#include <cctype>

namespace mivo {
namespace {

// Accepts plain decimal digits only; std::stoul alone would also take leading spaces, a sign or
// trailing text. The ten-digit limit keeps the value within a 64-bit unsigned long. When the
// number is above `max`, `out` has already been written, so callers use it only after true.
bool parseNumber(const std::string& text, unsigned long max, unsigned long& out) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::stoul(text);
    return out <= max;
}

// Sets a text option from its value.
template <std::optional<std::string> Options::*field>
bool text(Options& o, const std::string& v, std::string&) {
    // Even an empty value makes the optional count as given, so --keys \"\" still takes part in
    // the checks of conflictIn().
    o.*field = v;
    return true;
}

bool machine(Options& o, const std::string& v, std::string& error) {
    if (v.empty()) {
        error = "--machine needs a folder";
        return false;
    }
    o.machine = v;
    // Records that the folder was named on the command line, which conflictIn() needs to refuse
    // --user-machine beside it.
    o.machineGiven = true;
    return true;
}

bool drive(Options& o, const std::string& v, std::string& error) {
    // The letter may be in either case: c=disk gives d as 'C' and the path \"disk\". The cast to
    // unsigned char is needed because toupper is undefined for negative values. The length test
    // comes first in the condition below, so v[1] is read only when it exists; it also refuses A=
    // with no path.
    const char d = v.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
    if (v.size() < 3 || v[1] != '=' || (d != 'A' && d != 'C')) {
        error = "--drive takes A=PATH or C=PATH";
        return false;
    }
    (d == 'A' ? o.driveA : o.driveC) = v.substr(2);
    return true;
}

bool model(Options& o, const std::string& v, std::string& error) {
    unsigned long n = 0;
    if (!parseNumber(v, 255, n)) {
        error = "--model takes a number from 0 to 255";
        return false;
    }
    o.model = static_cast<int>(n);
    return true;
}

bool fault(Options& o, const std::string& v, std::string& error) {
    auto f = parseFault(v);
    if (!f) {
        error = "--fault takes D:OP:KIND, e.g. A:write-open:70 (D: A or C; OP: " + faultOpsText() +
                "; KIND: " + faultKindsText() + ")";
        return false;
    }
    // Repeated --fault options add up in the order given, whereas a repeated --drive A= or --model
    // keeps only the last value.
    o.faults.push_back(*f);
    return true;
}

bool maxSteps(Options& o, const std::string& v, std::string& error) {
    unsigned long n = 0;
    // The limit has ten digits, the most parseNumber() lets through, and still fits in 32 bits.
    // Zero passes parseNumber(), so it is refused here.
    if (!parseNumber(v, 4000000000UL, n) || n == 0) {
        error = "--max-steps takes a positive number";
        return false;
    }
    o.maxSteps = n;
    return true;
}

// clang-format off
constexpr CommandLineOption kOptions[] = {
    {"--machine", "", "DIR", "the machine folder (default: mivo-machine)", machine},
    {"--user-machine", "", "",
     "the machine folder in the user's data folder\n($XDG_DATA_HOME/mivo/machine); with --window a "
     "failure to\nstart is shown in a message box too",
     [](Options& o, const std::string&, std::string&) { return o.userMachine = true; }},
    {"--window", "", "", "in a desktop window (takes --trace, --dump and --png too)",
     [](Options& o, const std::string&, std::string&) { return o.window = true; }},
    {"--text", "", "",
     "line mode for screen readers and pipes: the screen's text\nat each key wait, lines typed on "
     "standard input are keys\n(takes --trace, --dump, --png and --fast-drive; not "
     "--keys,\n--keys-file or --window)",
     [](Options& o, const std::string&, std::string&) { return o.text = true; }},
    {"--keys", "", "SCRIPT", "headless: keys come from SCRIPT", text<&Options::keys>},
    {"--keys-file", "", "FILE", "the same, the script read from FILE (-: standard input)",
     text<&Options::keysFile>},
    {"--dump", "", "FILE", "headless: write the screen as it stands at the end",
     text<&Options::dump>},
    {"--trace", "", "FILE", "headless: write the run's events and the screen at every wait",
     text<&Options::trace>},
    {"--drive", "", "A=PATH",
     "drive A: takes a host folder or a 360 KB diskette image file\n(vomem also takes C=PATH, a "
     "folder)",
     drive},
    {"--model", "", "N", "the machine model byte (default 253)", model},
    {"--fault", "", "D:OP:KIND",
     "the next OP (read-open, read, write-open, write, close) on\ndrive D fails with KIND (53, 57, "
     "61, 70, 71, 72)",
     fault},
    {"--fast-drive", "", "",
     "the diskette drive's waits take no time (the machine menu's\ndrive speed, for this run)",
     [](Options& o, const std::string&, std::string&) { return o.fastDrive = true; }},
    {"--max-steps", "", "N", "boot, headless: end after N batch lines without a key wait",
     maxSteps},
    {"--png", "", "FILE", "headless: write the final screen as a PNG picture", text<&Options::png>},
    {"--png-dir", "", "DIR", "with --trace: a numbered PNG for every key wait",
     text<&Options::pngDir>},
    {"--help", "-h", "", "",
     [](Options& o, const std::string&, std::string&) { return o.help = true; }},
    {"--version", "", "", "",
     [](Options& o, const std::string&, std::string&) { return o.version = true; }},
};
// clang-format on

// The column where an option's meaning starts in the usage text.
constexpr std::size_t kMeaningColumn = 22;

// Options given together that do not go together; the message names why.
std::string conflictIn(const Options& o) {
    // The first rule that matches supplies the message, so a command line that breaks several is
    // told about one at a time.
    if (o.keys && o.keysFile) return "give --keys or --keys-file, not both";
    if (o.machineGiven && o.userMachine) return "give --machine or --user-machine, not both";
    if (o.mode == Options::Mode::Boot && o.driveC) return "mivo boot refuses --drive C=: power-on empties drive C:";
    if (o.window && o.headless()) return "--window takes its keys from the window, not from --keys or --keys-file";
    if (o.window && o.pngDir) return "--png-dir goes with --keys or --keys-file";
    if (o.text && o.window) return "give --text or --window, not both";
    if (o.text && o.headless()) return "--text takes its keys from standard input, not from --keys or --keys-file";
    if (o.text && o.pngDir) return "--png-dir goes with --keys or --keys-file";
    // With no headless, window or text mode chosen, a single output option is enough to refuse the
    // command line.
    if (!o.headless() && !o.window && !o.text && (o.dump || o.trace || o.png || o.pngDir))
        return "--dump, --trace, --png and --png-dir go with --keys or --keys-file";
    // Only a headless run can get here with --png-dir: the checks above have refused it with a
    // window, with --text and with no mode at all.
    if (o.pngDir && !o.trace) return "--png-dir goes with --trace";
    return {};
}

}  // namespace

// The span points into a constant table that lives as long as the program, so callers may keep it.
std::span<const CommandLineOption> commandLineOptions() { return kOptions; }

std::string usageText() {
    std::string text =
        "usage: mivo [boot] [--machine DIR] [options]   power on the simulated Mivo\n"
        "       mivo vomem  [--machine DIR] [options]   one run of the installer\n"
        "\n"
        "options:\n";
    for (const CommandLineOption& row : kOptions) {
        if (row.meaning.empty()) continue;  // --help and --version close the list
        std::string left = "  " + std::string(row.flag);
        if (!row.value.empty()) left += " " + std::string(row.value);
        // resize() pads a short left part but would also cut a long one, so indent, flag and value
        // together must stay under 22 characters to leave a gap. The longest now, --fault
        // D:OP:KIND, takes 19.
        left.resize(kMeaningColumn, ' ');
        std::string_view meaning = row.meaning;
        // Each newline in a meaning starts a new output line. For --drive, the first line follows
        // the flag padded from 16 to 22 characters; `left` then becomes 22 spaces, so the second
        // line starts in the same column. The text after the last newline is added below the loop.
        for (std::size_t nl; (nl = meaning.find('\n')) != std::string_view::npos; meaning.remove_prefix(nl + 1)) {
            text += left + std::string(meaning.substr(0, nl)) + "\n";
            left.assign(kMeaningColumn, ' ');
        }
        text += left + std::string(meaning) + "\n";
    }
    text +=
        "  --help, --version\n"
        "\n"
        "In the terminal or the window: F11 machine menu, F12 restart. Key script: bursts "
        "separated by\n"
        "spaces; a b types a, then b at the next wait; <Esc> <PgDn> <Space> <F1> <Ctrl-Alt-Del>\n"
        "<PowerOff> <CapsLock> <lt> <lb>; {A=NAME} puts a diskette into drive A:.\n"
        "With --text: at the DOS prompt a line is typed, then Enter; at other waits its keys go "
        "one\n"
        "a wait (an empty line is Enter); key-script tokens work anywhere, <Read> says the whole\n"
        "screen again. The drive takes real time when standard input is a terminal (none with\n"
        "--fast-drive), none from a pipe. The line at each wait carries the next step in words "
        "when\n"
        "the program waits for a diskette or a restart. --trace and --dump are written as "
        "headless\n"
        "runs write them.\n";
    return text;
}

std::string usageErrorText(const std::string& error) { return "mivo: " + error + "\nsee mivo --help\n"; }

bool parseCommandLine(const std::vector<std::string>& args, Options& o, std::string& error) {
    std::size_t i = 0;
    // The mode word counts only as the first argument; anywhere later it is looked up as an option
    // and reported as unknown.
    if (i < args.size() && (args[i] == "boot" || args[i] == "vomem")) {
        o.mode = args[i] == "vomem" ? Options::Mode::Vomem : Options::Mode::Boot;
        ++i;
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        const CommandLineOption* row = nullptr;
        // The test for an empty alias matters: without it an empty argument would match the rows
        // that have no alias, instead of being reported as unknown.
        for (const CommandLineOption& r : kOptions)
            if (a == r.flag || (!r.alias.empty() && a == r.alias)) row = &r;
        if (!row) {
            error = "unknown argument: " + a;
            return false;
        }
        std::string value;
        if (!row->value.empty()) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // The next argument is taken as it stands, even if it looks like an option: --dump
            // --trace writes to a file named --trace. The extra step of i keeps it from being
            // parsed again.
            value = args[++i];
        }
        // --help and --version only set a flag, so the remaining arguments are still checked and
        // can still fail.
        if (!row->apply(o, value, error)) return false;
    }
    // Checked after the loop, so the order of the options does not matter. Without a conflict this
    // also empties `error`, and the result is true.
    error = conflictIn(o);
    return error.empty();
}

}  // namespace mivo
