// COPY with '+': files joined into one.
//
//   COPY A.TXT+B.TXT C.TXT    A.TXT then B.TXT into C.TXT
//   COPY A.TXT+B.TXT          B.TXT appended to A.TXT
//   COPY *.TXT+X.LOG ALL.TXT  each name may hold wildcards
//
// Joining is text (/A) unless told otherwise: a source is read up to its
// first 26, and the result ends with one 26. /B reads a source whole and adds
// no 26 to the target. A switch applies to the name before it and to the
// names after it, until another switch.
#include <cstdio>

#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/session/command_parse.h"
#include "dos/session/critical_error.h"
#include "dos/shell/copy_join.h"
#include "drives/dos_name.h"

namespace mivo {
namespace {

struct JoinName {
    std::string text;
    bool binary = false;
    bool joined = false;  // a '+' came before it
};

// The names of the command tail, each with its mode and whether a '+' joins
// it to the name before.
std::vector<JoinName> joinNames(std::string_view tail) {
    std::vector<JoinName> names;
    bool binary = false;  // the mode in force: text unless /B was given
    bool plus = false;
    bool nameJustEnded = false;
    std::string cur;
    auto flush = [&] {
        if (cur.empty()) return;
        names.push_back({cur, binary, plus});
        cur.clear();
        plus = false;
        nameJustEnded = true;
    };
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (isArgumentDelimiter(c)) {
            flush();
        } else if (c == '+') {
            flush();
            plus = true;
            nameJustEnded = false;
        } else if (c == '/') {
            flush();
            char sw = i + 1 < tail.size() ? static_cast<char>(tail[++i] & ~0x20) : 0;
            if (sw == 'A' || sw == 'B') {
                binary = sw == 'B';
                if (nameJustEnded && !names.empty()) names.back().binary = binary;
            }
        } else {
            cur += c;
            nameJustEnded = false;
        }
    }
    flush();
    return names;
}

std::string countLine(int n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%9d File(s) copied", n);
    return buf;
}

struct Part {
    std::string display;  // as the listing shows it
    std::string content;
};

}  // namespace

void copyJoined(DosSession& s, std::string_view tail) {
    std::vector<JoinName> names = joinNames(tail);
    std::size_t sourceCount = 0;
    while (sourceCount < names.size() && (sourceCount == 0 || names[sourceCount].joined)) ++sourceCount;
    if (names.empty() || names.size() > sourceCount + 1) {
        s.outLine(names.empty() ? "File not found" : "Invalid number of parameters");
        s.outLine(countLine(0));
        return;
    }

    // Every source is read before the target is written, so a target that is
    // also a source loses nothing.
    std::vector<Part> parts;
    std::optional<DosPath> first;
    for (std::size_t i = 0; i < sourceCount; ++i) {
        const JoinName& n = names[i];
        auto p = parseDosPath(s, n.text);
        Drive* d = p ? s.drive(p->drive) : nullptr;
        if (!p || !d || p->name.empty() || deviceNamed(p->name) != Device::None) continue;
        for (const DosEntry& e : matchingEntries(s, *d, *p, false)) {
            std::string path = joinDosPath(p->dir, e.name);
            std::string content;
            try {
                content = readDosFile(s, *d, path);
            } catch (const DiskError&) {
                continue;
            }
            if (!n.binary) content = std::string(textBeforeEof(content));
            parts.push_back({std::string(1, p->drive) + ":" + (p->explicitDir ? path : e.name), std::move(content)});
            if (!first) {
                first = *p;
                first->name = e.name;
            }
        }
    }
    if (parts.empty()) {
        s.outLine("File not found");
        s.outLine(countLine(0));
        return;
    }

    bool targetBinary = sourceCount < names.size() ? names.back().binary : names.front().binary;
    std::string joined;
    for (const Part& part : parts) {
        s.outLine(part.display);
        joined += part.content;
    }
    if (!targetBinary) joined += '\x1a';

    std::optional<DosPath> target = sourceCount < names.size() ? parseDosPath(s, names.back().text) : first;
    Drive* dd = target ? s.drive(target->drive) : nullptr;
    if (!target || !dd || target->hasWildcards()) {
        s.outLine(target && !dd ? "Invalid drive" : "File creation error");
        s.outLine(countLine(0));
        return;
    }
    switch (deviceNamed(target->name)) {
        case Device::Nul:
        case Device::Aux: s.outLine(countLine(1)); return;
        case Device::Con:
            s.out(textBeforeEof(joined));
            s.outLine(countLine(1));
            return;
        case Device::Prn: s.outLine(countLine(sendToPrinter(s, textBeforeEof(joined)) ? 1 : 0)); return;
        case Device::None: break;
    }
    // A drive or a directory as the target: the first source's name in it.
    if (target->name.empty() || withRetry(s, [&] { return dd->isDirectory(target->full()); })) {
        target->dir = target->full();
        target->name = first->name;
    }
    try {
        writeDosFile(s, *dd, target->full(), joined);
    } catch (const DiskError& e) {
        s.outLine(e.kind == errkind::DiskFull ? "Insufficient disk space" : "File creation error");
        s.outLine(countLine(0));
        return;
    }
    s.outLine(countLine(1));
}

}  // namespace mivo
