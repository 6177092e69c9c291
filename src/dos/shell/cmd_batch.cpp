// The batch commands: GOTO, IF and SHIFT.
#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/session/command_parse.h"
#include "dos/session/critical_error.h"
#include "dos/shell/batch.h"
#include "dos/shell/batch_file.h"
#include "dos/shell/internal_commands.h"
#include "dos/shell/shell.h"

namespace mivo {
namespace {

// The first word of a text and what follows it.
std::pair<std::string_view, std::string_view> firstWord(std::string_view t) {
    // Both halves are views into the caller's text, and the second still begins with the delimiter
    // that ended the word.
    t = skipDelimiters(t);
    std::size_t i = 0;
    while (i < t.size() && !isArgumentDelimiter(t[i])) ++i;
    return {t.substr(0, i), t.substr(i)};
}

// Whether a file that a path names exists (a pattern: any file it matches).
bool fileExists(DosSession& s, const std::string& name) {
    auto p = parseDosPath(s, name);
    // A path that does not parse, or that names no file, counts as absent rather than as an error.
    if (!p || p->name.empty()) return false;
    Drive* d = s.drive(p->drive);
    if (!d) return false;
    // A device is found in every folder that exists ("IF EXIST SUB\NUL").
    if (deviceNamed(p->name) != Device::None) return withRetry(s, [&] { return d->isDirectory(p->dir); });
    if (p->hasWildcards()) return !matchingEntries(s, *d, *p, false).empty();
    return withRetry(s, [&] { return d->exists(p->full()); });
}

}  // namespace

void cmdGoto(DosSession& s, std::string_view tail) {
    if (!s.batch) return;
    std::string_view word = firstWord(tail).first;
    if (word.starts_with(':')) word.remove_prefix(1);
    const std::string label(word);
    BatchFile& b = *s.batch;
    Drive* d = s.machine.drive(b.drive);
    std::optional<std::size_t> at;
    try {
        // The search starts at the top of the file, so a jump can go backwards and the first of
        // two equal labels wins. Eight characters count: LONGLABEL1 also finds :LONGLABEL2.
        at = withRetry(s, [&] { return findBatchLabel(*d, b.path, label); });
    } catch (const DiskError&) {
        s.console("Batch file missing\r\n");
        endBatch(s);
        return;
    }
    if (!at) {
        s.outLine("Label not found");
        endBatch(s);
        return;
    }
    // runBatch has already moved the offset past the GOTO line; this replaces it, and the next
    // turn reads the line after the label.
    b.offset = *at;
}

void cmdIf(DosSession& s, std::string_view tail) {
    auto [word, rest] = firstWord(tail);
    bool negate = false;
    if (upperCase(word) == "NOT") {
        negate = true;
        std::tie(word, rest) = firstWord(rest);
    }
    std::string key = upperCase(word);
    bool condition = false;
    if (key == "EXIST") {
        auto [name, after] = firstWord(rest);
        condition = fileExists(s, std::string(name));
        rest = after;
    } else if (key == "ERRORLEVEL") {
        auto [number, after] = firstWord(rest);
        int n = 0;
        for (char c : number) {
            if (c < '0' || c > '9') {
                s.outLine("Syntax error");
                return;
            }
            n = n * 10 + (c - '0');
            // The cap keeps a long number from overflowing: 99999 reaches 999, becomes 256 and
            // stays there.
            if (n > 255) n = 256;
        }
        // True at or above the number, so level 2 also meets ERRORLEVEL 1, and a batch has to test
        // the highest level first.
        condition = !number.empty() && s.errorLevel >= n;
        rest = after;
    } else {
        // string1==string2
        std::string_view t = skipDelimiters(tail);
        // The comparison is taken again from the whole tail, since firstWord may have split it;
        // the 3 is the length of NOT.
        if (negate) t = skipDelimiters(t.substr(3));
        auto eq = t.find("==");
        if (eq == std::string_view::npos) {
            s.outLine("Syntax error");
            return;
        }
        std::string_view left = t.substr(0, eq);
        while (!left.empty() && (left.back() == ' ' || left.back() == '\t')) left.remove_suffix(1);
        std::string_view after = t.substr(eq + 2);
        while (!after.empty() && (after[0] == ' ' || after[0] == '\t')) after.remove_prefix(1);
        std::size_t n = 0;
        while (n < after.size() && !isArgumentDelimiter(after[n])) ++n;
        // Case counts here, unlike in the keywords: "yes" does not equal "YES".
        condition = left == after.substr(0, n);
        rest = after.substr(n);
    }
    // Checked whatever the condition gave, so a false IF without a command is still an error.
    if (skipDelimiters(rest).empty()) {
        s.outLine("Syntax error");
        return;
    }
    // NOT turns the result round: a false condition with negate set runs the command.
    if (condition != negate) runCommand(s, rest);
}

void cmdShift(DosSession& s, std::string_view) {
    // The old %1 becomes %0 from the next line on, as runBatch substitutes from this list line by
    // line.
    if (s.batch && !s.batch->params.empty()) s.batch->params.erase(s.batch->params.begin());
}

}  // namespace mivo
