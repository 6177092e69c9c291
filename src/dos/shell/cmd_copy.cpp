// COPY: files from one place to another, "        1 File(s) copied".
//
//   COPY source [target]    source may hold wildcards or name a directory;
//                           target a drive, a directory or a file name
//                           (default: the current directory). Several source
//                           files into one target file are joined (text).
//   COPY CON file           the keyboard into a file, up to Ctrl+Z (F6).
//   COPY A+B [C]            files joined (cmd_copy_join.cpp).
//   switches /A /B /V are accepted.
#include <cstdio>

#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/session/command_parse.h"
#include "dos/session/critical_error.h"
#include "dos/session/line_editor.h"
#include "dos/shell/copy_join.h"
#include "dos/shell/internal_commands.h"
#include "drives/dos_name.h"

namespace mivo {
namespace {

std::string countLine(int n) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%9d File(s) copied", n);
    return buf;
}

// The target name for a source name under a target pattern ("*.BAK").
std::string applyPattern(const std::string& pattern, const std::string& name) {
    auto split = [](const std::string& s, std::string& base, std::string& ext) {
        auto dot = s.find('.');
        base = s.substr(0, dot);
        ext = dot == std::string::npos ? "" : s.substr(dot + 1);
    };
    auto part = [](const std::string& p, const std::string& n) {
        std::string out;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (p[i] == '*') {
                if (i < n.size()) out += n.substr(i);
                return out;
            }
            if (p[i] == '?') {
                if (i < n.size()) out += n[i];
            } else {
                out += p[i];
            }
        }
        return out;
    };
    std::string pb, pe, nb, ne;
    split(pattern, pb, pe);
    split(name, nb, ne);
    std::string b = part(pb, nb), e = part(pe, ne);
    return e.empty() ? b : b + "." + e;
}

// Text typed at the keyboard up to Ctrl+Z, for COPY CON.
std::string keyboardText(DosSession& s) {
    std::string text;
    for (;;) {
        std::string line = readLine(s, WaitIdiom::Key);
        auto z = line.find('\x1a');
        if (z != std::string::npos) {
            text += line.substr(0, z);
            return text;
        }
        text += line + "\r\n";
    }
}

struct Source {
    std::string display;  // as the listing shows it: "A:ZORORUR.COM"
    std::string name;     // the file name alone
    char drive = 0;       // 0: the keyboard
    std::string path;
    std::string content;
};

// The files COPY reads: the keyboard's text, or each file the source names
// (one it cannot read is said and left out). Nothing when it has said why
// there is nothing to copy.
std::optional<std::vector<Source>> gatherSources(DosSession& s, const DosPath& src, bool fromKeyboard, bool& many) {
    std::vector<Source> sources;
    if (fromKeyboard) {
        sources.push_back({"CON", "CON", 0, {}, keyboardText(s)});
        return sources;
    }
    Drive* sd = driveOrComplain(s, src.drive);
    if (!sd) return std::nullopt;
    DosPath pattern = directoryPattern(s, *sd, src, "*.*");
    many = pattern.hasWildcards();
    std::vector<DosEntry> found = matchingEntries(s, *sd, pattern, false);
    if (found.empty()) {
        s.outLine("File not found");
        s.outLine(countLine(0));
        return std::nullopt;
    }
    for (const auto& e : found) {
        std::string path = joinDosPath(pattern.dir, e.name);
        Source so;
        so.display = std::string(1, pattern.drive) + ":" + (pattern.explicitDir ? path : e.name);
        so.name = e.name;
        so.drive = pattern.drive;
        so.path = path;
        try {
            so.content = readDosFile(s, *sd, path);
        } catch (const DiskError&) {
            s.outLine("File not found");
            continue;
        }
        sources.push_back(std::move(so));
    }
    return sources;
}

// Sends the sources to a device (the screen, the printer, nowhere); the
// number sent.
int deliverToDevice(DosSession& s, Device device, const std::vector<Source>& sources, bool many) {
    int copied = 0;
    for (const auto& so : sources) {
        if (many) s.outLine(so.display);
        if (device == Device::Con) s.out(textBeforeEof(so.content));
        if (device == Device::Prn && !sendToPrinter(s, textBeforeEof(so.content))) continue;
        ++copied;
    }
    return copied;
}

// Writes the sources under `target`: one file joined from several, or each
// under its own name (or the target's pattern of it); the number written. It
// stops at the first file it cannot write, having said why.
int deliverToFiles(DosSession& s, Drive& dd, const DosPath& target, const std::vector<Source>& sources, bool many,
                   bool fromKeyboard) {
    const bool join = many && !target.name.empty() && !target.hasWildcards();
    int copied = 0;
    std::string joined;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& so = sources[i];
        if (many) s.outLine(so.display);
        std::string name = target.name.empty() ? so.name : applyPattern(target.name, so.name);
        if (fromKeyboard && target.name.empty()) {
            s.outLine("File creation error");
            return copied;
        }
        if (join) {
            joined += textBeforeEof(so.content);
            if (i + 1 < sources.size()) continue;
            joined += '\x1a';
        }
        std::string path = joinDosPath(target.dir, canonicalDosName(name).empty() ? name : canonicalDosName(name));
        if (!fromKeyboard && !join) {
            Drive* sd = s.drive(so.drive);
            auto a = sd ? sd->fileIdentity(so.path) : std::nullopt;
            auto b = dd.fileIdentity(path);
            if (a && b && *a == *b) {
                s.outLine("File cannot be copied onto itself");
                return copied;
            }
        }
        try {
            writeDosFile(s, dd, path, join ? std::string_view(joined) : std::string_view(so.content));
            copied = join ? 1 : copied + 1;
        } catch (const DiskError& e) {
            s.outLine(e.kind == errkind::DiskFull ? "Insufficient disk space" : "File creation error");
            return copied;
        }
    }
    return copied;
}

}  // namespace

void cmdCopy(DosSession& s, std::string_view tail) {
    if (tail.find('+') != std::string_view::npos) {
        copyJoined(s, tail);
        return;
    }
    std::vector<std::string> names;
    for (auto& a : splitArguments(tail)) {
        if (a[0] == '/') continue;
        names.push_back(a);
    }
    if (names.empty() || names.size() > 2) {
        s.outLine(names.empty() ? "File not found" : "Invalid number of parameters");
        s.outLine(countLine(0));
        return;
    }
    bool fromKeyboard = deviceNamed(names[0].substr(names[0].find_last_of(":\\/") + 1)) == Device::Con;
    auto src = parseDosPath(s, names[0]);
    std::optional<DosPath> dst = parseDosPath(s, names.size() > 1 ? names[1] : std::string());
    if (!src || !dst) {
        s.outLine(src ? "Invalid directory" : "File not found");
        s.outLine(countLine(0));
        return;
    }
    bool many = false;
    const std::optional<std::vector<Source>> sources = gatherSources(s, *src, fromKeyboard, many);
    if (!sources) return;
    int copied = 0;
    if (Device device = deviceNamed(dst->name); device != Device::None) {
        copied = deliverToDevice(s, device, *sources, many);
    } else {
        Drive* dd = driveOrComplain(s, dst->drive);
        if (!dd) return;
        copied = deliverToFiles(s, *dd, directoryPattern(s, *dd, *dst, ""), *sources, many, fromKeyboard);
    }
    s.outLine(countLine(copied));
}

}  // namespace mivo
