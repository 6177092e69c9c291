// DEL (ERASE), TYPE and REN (RENAME).
#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/session/command_parse.h"
#include "dos/session/critical_error.h"
#include "dos/shell/internal_commands.h"
#include "drives/dos_name.h"

namespace mivo {
namespace {

// Words that start with '/' are dropped, so a switch is never taken for a file name nor counted:
// "A.TXT /X B.TXT" gives two arguments.
std::vector<std::string> fileArguments(std::string_view tail) {
    std::vector<std::string> out;
    for (auto& a : splitArguments(tail))
        if (a[0] != '/') out.push_back(a);
    return out;
}

}  // namespace

// Only the first file argument is used. The matches are gathered into a list before the first
// removal, so deleting entries does not disturb the search.
void cmdDel(DosSession& s, std::string_view tail) {
    auto args = fileArguments(tail);
    if (args.empty()) {
        s.outLine("Invalid number of parameters");
        return;
    }
    std::optional<PatternOnDrive> arg = patternArgument(s, args[0], "*.*");
    if (!arg) return;
    Drive* d = &arg->drive;
    const DosPath& pattern = arg->pattern;
    // The question is tied to the exact pattern "*.*"; a narrower one such as "*.TXT" deletes at
    // once. The answer must come before the directory is searched.
    if (pattern.name == "*.*" && !askYesNo(s, "Are you sure (Y/N)? ")) return;
    std::vector<DosEntry> found = matchingEntries(s, *d, pattern, false);
    if (found.empty()) {
        s.outLine("File not found");
        return;
    }
    for (const auto& e : found) {
        std::string path = joinDosPath(pattern.dir, e.name);
        // The try stands inside the loop, so a DiskError on one file is reported and the remaining
        // files are still deleted.
        try {
            withRetry(s, [&] { d->remove(path); });
        } catch (const DiskError& error) {
            s.outLine(error.refusal == Refusal::AccessDenied ? "Access denied" : "File not found");
        }
    }
}

void cmdType(DosSession& s, std::string_view tail) {
    auto args = fileArguments(tail);
    if (args.empty()) {
        s.outLine("Invalid number of parameters");
        return;
    }
    auto p = parseDosPath(s, args[0]);
    Drive* d = p ? s.drive(p->drive) : nullptr;
    // A path that parses but names no drive gets its own message; an unparsable one falls through
    // to "File not found". Past both tests p and d are set, which the read below relies on.
    if (p && !d) {
        s.outLine("Invalid drive");
        return;
    }
    if (!p || p->name.empty() || p->hasWildcards()) {
        s.outLine("File not found");
        return;
    }
    std::string text;
    try {
        text = readDosFile(s, *d, p->full());
    } catch (const DiskError&) {
        s.outLine("File not found");
        return;
    }
    // A view, not a copy: text has to stay alive and unchanged until the loop ends.
    std::string_view shown = textBeforeEof(text);
    // Line by line, so that Ctrl+Break can stop a long file.
    while (!shown.empty()) {
        s.checkBreak();
        auto nl = shown.find('\n');
        // The newline belongs to its line, and a last line without one is taken whole. "AB\nC"
        // goes out as 3 characters, then 1. As n is at least 1, the loop always ends.
        std::size_t n = nl == std::string_view::npos ? shown.size() : nl + 1;
        s.out(shown.substr(0, n));
        shown.remove_prefix(n);
    }
}

void cmdRename(DosSession& s, std::string_view tail) {
    auto args = fileArguments(tail);
    if (args.size() != 2) {
        s.outLine("Invalid number of parameters");
        return;
    }
    auto from = parseDosPath(s, args[0]);
    if (!from || from->name.empty()) {
        s.outLine("Duplicate file name or File not found");
        return;
    }
    Drive* d = driveOrComplain(s, from->drive);
    if (!d) return;
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole argument
    // is kept. "B:\X\NEW.TXT" leaves "NEW.TXT": the new name is always joined to the old file's
    // directory.
    std::string newPattern = upperCase(args[1].substr(args[1].find_last_of(":\\/") + 1));
    std::vector<DosEntry> found = matchingEntries(s, *d, *from, false);
    if (found.empty()) {
        s.outLine("Duplicate file name or File not found");
        return;
    }
    for (const auto& e : found) {
        std::string oldPath = joinDosPath(from->dir, e.name);
        std::string newName = newPattern;
        if (newPattern.find_first_of("*?") != std::string::npos) {
            // "REN *.TXT *.DOC": the pattern's fixed characters replace the old ones.
            std::string nb = e.name.substr(0, e.name.find('.'));
            std::string ne = e.name.find('.') == std::string::npos ? "" : e.name.substr(e.name.find('.') + 1);
            std::string pb = newPattern.substr(0, newPattern.find('.'));
            std::string pe =
                newPattern.find('.') == std::string::npos ? "" : newPattern.substr(newPattern.find('.') + 1);
            // Merges pattern and old name position by position; base and extension go through it
            // separately. '?' keeps the old character at that place, or adds nothing past the
            // name's end; '*' keeps the rest of the old name and ends the merge. Pattern "A?C*" on
            // "WXYZ1" gives "AXCZ1".
            auto part = [](const std::string& pat, const std::string& n) {
                std::string out;
                for (std::size_t i = 0; i < pat.size(); ++i) {
                    if (pat[i] == '*') return out + (i < n.size() ? n.substr(i) : "");
                    out += pat[i] == '?' ? (i < n.size() ? std::string(1, n[i]) : "") : std::string(1, pat[i]);
                }
                return out;
            };
            std::string b = part(pb, nb), x = part(pe, ne);
            // An empty extension takes its dot with it, so the result never ends in a bare '.'.
            newName = x.empty() ? b : b + "." + x;
        }
        std::string newPath = joinDosPath(from->dir, newName);
        // The name tests come first, so an unusable name or a device is refused without touching
        // the disk. The drive is asked anew for each file and so sees earlier renames: with "REN
        // *.TXT X.DOC" the first match takes X.DOC and the next ones are refused.
        bool clash = canonicalDosName(newName).empty() || deviceNamed(newName) != Device::None ||
                     withRetry(s, [&] { return d->exists(newPath) || d->isDirectory(newPath); });
        if (clash) {
            s.outLine("Duplicate file name or File not found");
            continue;
        }
        // The entry itself is renamed: attributes, contents and place stay.
        try {
            withRetry(s, [&] { d->rename(oldPath, canonicalDosName(newName)); });
        } catch (const DiskError& error) {
            s.outLine(error.refusal == Refusal::AccessDenied ? "Access denied"
                                                             : "Duplicate file name or File not found");
        }
    }
}

}  // namespace mivo
