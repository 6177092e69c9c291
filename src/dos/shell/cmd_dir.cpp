// DIR: the files of a directory, with /W (wide) and /P (a page at a time).
// Each entry shows the date and time its directory entry holds; the Mivo has
// no clock, so what it writes (and every file of a folder) shows the date DOS
// starts with, 1-01-80 12:00a.
#include <cstdio>

#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/session/command_parse.h"
#include "dos/session/critical_error.h"
#include "dos/shell/internal_commands.h"

namespace mivo {
namespace {

// "1-01-80" and "12:00a" from a directory entry's packed date and time.
std::string dateOf(std::uint16_t date) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u-%02u-%02u", (date >> 5) & 0x0Fu, date & 0x1Fu, (80u + (date >> 9)) % 100u);
    return buf;
}

std::string timeOf(std::uint16_t time) {
    unsigned hour = (time >> 11) & 0x1Fu, minute = (time >> 5) & 0x3Fu;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u:%02u%c", hour % 12 == 0 ? 12 : hour % 12, minute % 100, hour < 12 ? 'a' : 'p');
    return buf;
}

// "COMMAND  COM    17408   1-01-80  12:00a": 39 columns, so that a line
// never fills the 40-column row.
std::string entryLine(const DosEntry& e) {
    std::string base = e.name.substr(0, e.name.find('.'));
    std::string ext = e.name.find('.') == std::string::npos ? "" : e.name.substr(e.name.find('.') + 1);
    std::string date = dateOf(e.date), time = timeOf(e.time);
    char buf[96];
    if (e.isDirectory) {
        std::snprintf(buf, sizeof buf, "%-8s %-3s %-8s  %8s  %6s", base.c_str(), ext.c_str(), "<DIR>", date.c_str(),
                      time.c_str());
    } else {
        std::snprintf(buf, sizeof buf, "%-8s %-3s%9ju  %8s  %6s", base.c_str(), ext.c_str(), e.size, date.c_str(),
                      time.c_str());
    }
    return buf;
}

std::string wideEntry(const DosEntry& e) {
    std::string base = e.name.substr(0, e.name.find('.'));
    std::string ext = e.name.find('.') == std::string::npos ? "" : e.name.substr(e.name.find('.') + 1);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%-8s %-3s", base.c_str(), ext.c_str());
    return buf;
}

}  // namespace

void cmdDir(DosSession& s, std::string_view tail) {
    bool wide = false, paged = false;
    std::string pathArg;
    for (auto& a : splitArguments(tail)) {
        std::string u = upperCase(a);
        if (u == "/W") {
            wide = true;
        } else if (u == "/P") {
            paged = true;
        } else if (u[0] == '/') {
            s.outLine("Invalid parameter");
            return;
        } else if (pathArg.empty()) {
            pathArg = a;
        }
    }
    std::optional<PatternOnDrive> arg = patternArgument(s, pathArg, "");
    if (!arg) return;
    Drive* d = &arg->drive;
    DosPath& pattern = arg->pattern;
    // "DIR OPTSET" shows OPTSET.*; a name without extension matches any.
    if (!pattern.name.empty() && pattern.name.find('.') == std::string::npos) pattern.name += ".*";
    std::string volume = volumeLine(s, *d, pattern.drive);
    s.out("\r\n");
    s.outLine(volume);
    s.outLine(std::string(" Directory of  ") + pattern.drive + ":" + pattern.dir);
    s.out("\r\n");
    std::vector<DosEntry> found = matchingEntries(s, *d, pattern, true);
    if (found.empty()) {
        s.outLine("File not found");
        return;
    }
    int lines = 4;
    int column = 0;
    for (const auto& e : found) {
        s.checkBreak();
        if (wide) {
            s.out(wideEntry(e));
            if (++column == 5) {
                s.out("\r\n");
                column = 0;
            } else {
                s.out("   ");
            }
            continue;
        }
        s.outLine(entryLine(e));
        if (paged && ++lines % 23 == 0) {
            s.out("Strike a key when ready . . . ");
            readKeyOrBreak(s);
            s.out("\r\n\r\n");
        }
    }
    if (wide && column != 0) s.out("\r\n");
    std::uintmax_t free = withRetry(s, [&] { return d->freeBytes(); }).value_or(0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%9zu File(s) %9ju bytes free", found.size(), free);
    s.outLine(buf);
}

}  // namespace mivo
