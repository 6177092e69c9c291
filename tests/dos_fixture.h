// Helpers for tests of the simulated DOS: boot diskettes made in a folder,
// headless boots from them, and the screen's text.
#pragma once
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dos/builtin_diskettes/builtin_diskettes.h"
#include "dos/builtin_diskettes/contents.h"
#include "dos/session/system_files.h"
#include "harness.h"

namespace mivo::test {

using Files = std::map<std::string, std::string>;  // DOS path ("OPTSET/X.BAT") -> content

// A bootable diskette folder: the system files and COMMAND.COM, then `files`.
inline fs::path makeBootDiskette(const fs::path& folder, const Files& files) {
    fs::create_directories(folder);
    for (const char* name : {kBiosFile, kDosFile, kCommandFile}) writeBytes(folder / name, systemFileContent(name));
    for (const auto& [path, content] : files) writeBytes(folder / path, content);
    return folder;
}

// The memory disk C: of 96K, as the options diskette sets it up.
inline Files withMemoryDisk(Files files) {
    files["CONFIG.SYS"] = dosText({"DEVICE=VIRTDRV.COM 96"});
    files["VIRTDRV.COM"] = driverFile("VIRTDRV", "memory disk", 1792);
    return files;
}

// `mivo boot` headless from a diskette folder in drive A:.
inline RunResult bootFrom(const fs::path& machine, const fs::path& diskette, const std::string& keys,
                          std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"boot", "--drive", "A=" + diskette.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return runHeadless(machine, keys, args);
}

// A command line as a key-script burst: typed, then Enter.
// A "<Name>" of letters, digits and dashes stays a named key ("<F3>").
inline std::string typed(const std::string& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '<') {
            auto close = line.find('>', i);
            bool named = close != std::string::npos && close > i + 1 &&
                         line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-",
                                                i + 1) == close;
            if (named) {
                out += line.substr(i, close - i + 1);
                i = close;
            } else {
                out += "<lt>";
            }
        } else if (c == ' ') {
            out += "<Space>";
        } else if (c == '{') {
            out += "<lb>";
        } else {
            out += c;
        }
    }
    return out + "<Enter>";
}

// Several command lines, one burst each.
inline std::string typedLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : " ") + typed(l);
    return out;
}

// The rows of a dump's screen, blanks trimmed at the right; trailing empty
// rows left out.
inline std::vector<std::string> screenLines(const std::string& dump) {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) {
        std::string row = dumpRow(dump, r);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

inline std::string screenText(const std::string& dump) {
    std::string out;
    for (const auto& r : screenLines(dump)) out += r + "\n";
    return out;
}

// The trace's event lines (those that begin with '@').
inline std::vector<std::string> traceEvents(const std::string& trace) {
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '@') out.push_back(line);
    return out;
}

inline std::string textBefore26(const std::string& text) { return text.substr(0, text.find('\x1a')); }

inline bool hasEvent(const std::string& trace, const std::string& event) {
    for (const auto& e : traceEvents(trace))
        if (e == event) return true;
    return false;
}

}  // namespace mivo::test
