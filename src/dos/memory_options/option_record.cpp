/*
 * Keeps the chosen memory option as a short text on the diskette, reads it back, and finds out
 * whether a CONFIG.SYS loads the driver. Writing takes the name from optionName and reading
 * resolves it through optionNamed. A DiskError ends here, turned into a record state or a write
 * outcome. A reading that is not Recorded carries the default option, so callers have a usable one
 * in each case.
 */
#include "dos/memory_options/option_record.h"

#include <cctype>
#include <vector>

namespace mivo {
namespace {

// The lines of a DOS text: it ends at the first byte 26; NUL bytes are
// skipped; a line ends at CR, at LF, or at CR LF.
std::vector<std::string> textLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string cur;
    bool afterCr = false;
    for (char ch : text) {
        if (ch == '\x1a') break;
        if (ch == '\0') continue;
        if (ch == '\n' && afterCr) {
            // Clearing the flag lets only one LF belong to a CR, so a second LF ends a line of its
            // own.
            afterCr = false;
            continue;
        }
        afterCr = ch == '\r';
        if (ch == '\r' || ch == '\n') {
            lines.push_back(std::move(cur));
            // A moved-from string has no promised content, so it is emptied before the next line
            // is gathered.
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // A last line without a line end still counts.
    if (!cur.empty()) lines.push_back(std::move(cur));
    return lines;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace

std::string optionRecordText(MemoryOption option) { return "OPTION=" + optionName(option) + "\r\n\x1a"; }

RecordReading parseOptionRecord(std::string_view content) {
    // The first line that is neither blank nor a ';' comment decides alone. "; note" followed by
    // "OPTION=STANDARD" is judged by the second line, while any other first setting makes the
    // record unreadable, whatever follows it.
    for (const std::string& raw : textLines(content)) {
        std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == ';') continue;
        RecordReading unreadable{RecordState::Unreadable, kDefaultMemoryOption};
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || upper(trimmed(line.substr(0, eq))) != "OPTION") return unreadable;
        std::optional<MemoryOption> option = optionNamed(line.substr(eq + 1));
        if (!option) return unreadable;
        return {RecordState::Recorded, *option};
    }
    // Reached when the file holds only blank lines and comments, or nothing: it exists, so it is
    // unreadable rather than absent.
    return {RecordState::Unreadable, kDefaultMemoryOption};
}

RecordReading readOptionRecord(Drive& drive) {
    try {
        FileReader reader = drive.openRead(kOptionRecordPath);
        std::string content = reader.readAll();
        reader.close();
        return parseOptionRecord(content);
    } catch (const DiskError& e) {
        // A missing file and an empty drive get states of their own; other disk errors count as an
        // unreadable record.
        if (e.kind == errkind::FileNotFound) return {RecordState::Absent, kDefaultMemoryOption};
        if (e.kind == errkind::NotReady) return {RecordState::NoDiskette, kDefaultMemoryOption};
        return {RecordState::Unreadable, kDefaultMemoryOption};
    }
}

RecordOutcome writeOptionRecord(Drive& drive, MemoryOption option, std::uintmax_t& bytes) {
    // Zeroed first and set only once close has returned, so a failed write reports 0 bytes.
    bytes = 0;
    try {
        std::string text = optionRecordText(option);
        FileWriter writer = drive.openWrite(kOptionRecordPath);
        // The closing byte 26 is held back from the text and handed to close instead.
        writer.write(std::string_view(text).substr(0, text.size() - 1));
        bytes = writer.close("\x1a");
        return RecordOutcome::Recorded;
    } catch (const DiskError& e) {
        switch (e.kind) {
            case errkind::WriteProtected: return RecordOutcome::WriteProtected;
            case errkind::DiskFull: return RecordOutcome::DiskFull;
            case errkind::NotReady: return RecordOutcome::NotReady;
            default: return RecordOutcome::Failed;
        }
    }
}

// Looks at DEVICE lines only and compares the bare file name, so folder, case and parameters do
// not matter: "device = a:\dos\zororur.com /x" is cut to "A:\DOS\ZORORUR.COM" and then to
// "ZORORUR.COM".
bool configLoadsDriver(std::string_view configSys) {
    for (const std::string& raw : textLines(configSys)) {
        std::string_view line = trimmed(raw);
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || upper(trimmed(line.substr(0, eq))) != "DEVICE") continue;
        std::string_view value = trimmed(line.substr(eq + 1));
        std::size_t end = value.find_first_of(" \t,");
        std::string file = upper(value.substr(0, end));
        // The colon counts as a separator too, so "A:ZORORUR.COM" with no backslash also matches.
        std::size_t slash = file.find_last_of("\\/:");
        if (slash != std::string::npos) file = file.substr(slash + 1);
        if (file == "ZORORUR.COM") return true;
    }
    return false;
}

}  // namespace mivo
