// The command line of mivo.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drives/faults.h"

namespace mivo {

struct Options {
    enum class Mode { Boot, Vomem };
    Mode mode = Mode::Boot;
    bool help = false;
    bool version = false;
    std::string machine = "mivo-machine";
    bool machineGiven = false;            // --machine
    bool userMachine = false;             // --user-machine: the folder in the user's data folder
    std::optional<std::string> keys;      // --keys SCRIPT
    std::optional<std::string> keysFile;  // --keys-file FILE ("-": standard input)
    std::optional<std::string> dump;
    std::optional<std::string> trace;
    std::optional<std::string> driveA;
    std::optional<std::string> driveC;
    int model = 253;
    std::vector<Fault> faults;
    unsigned long maxSteps = 1000000;
    std::optional<std::string> png;     // --png FILE
    std::optional<std::string> pngDir;  // --png-dir DIR
    bool window = false;                // --window: in a desktop window
    bool text = false;                  // --text: line mode on standard input and output
    bool fastDrive = false;             // --fast-drive: the drive's waits take no time

    bool headless() const { return keys.has_value() || keysFile.has_value(); }
};

// One option of the command line: how it is written, the value it takes
// (empty: none), its meaning in the usage text (a line break continues it
// under the first line; empty: listed with --help at the end), and what it
// sets.
struct CommandLineOption {
    std::string_view flag;   // "--machine"
    std::string_view alias;  // "-h", or empty
    std::string_view value;  // "DIR"
    std::string_view meaning;
    bool (*apply)(Options& options, const std::string& value, std::string& error);
};

// Every option, in the order the usage text lists them.
std::span<const CommandLineOption> commandLineOptions();

// Parses argv; returns false with a one-line message on bad usage.
bool parseCommandLine(const std::vector<std::string>& args, Options& options, std::string& error);

std::string usageText();

// What a usage error prints on standard error: its one line, then where the
// whole usage is.
std::string usageErrorText(const std::string& error);

}  // namespace mivo
