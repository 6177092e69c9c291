#include "dos/disks/file_ops.h"

#include "dos/session/critical_error.h"
#include "dos/session/system_files.h"
#include "platform/atomic_file.h"
#include "platform/dos_name.h"

namespace mivo {

std::string readDosFile(DosSession& s, Drive& d, const std::string& path) {
    return withRetry(s, [&] {
        FileReader r = d.openRead(path);
        std::string data = r.readAll();
        r.close();
        return data;
    });
}

void writeDosFile(DosSession& s, Drive& d, const std::string& path, std::string_view content) {
    withRetry(s, [&] {
        FileWriter w = d.openWrite(path);
        w.write(content);
        w.close();
    });
}

Drive* driveOrComplain(DosSession& s, char letter) {
    Drive* d = s.drive(letter);
    if (!d) s.outLine("Invalid drive specification");
    return d;
}

bool isHiddenSystemFile(const std::string& dir, const std::string& name) {
    return dir == "\\" && (name == kBiosFile || name == kDosFile);
}

std::vector<DosEntry> matchingEntries(DosSession& s, Drive& d, const DosPath& p, bool withDirectories) {
    std::vector<DosEntry> all;
    try {
        all = withRetry(s, [&] { return d.list(p.dir); });
    } catch (const DiskError& e) {
        if (e.kind == errkind::FileNotFound) return {};
        throw;
    }
    std::vector<DosEntry> out;
    std::string pattern = p.name.empty() ? "*.*" : p.name;
    for (auto& e : all) {
        if (e.isDirectory && !withDirectories) continue;
        if (isHiddenSystemFile(p.dir, e.name)) continue;
        if (!dosWildcardMatch(pattern, e.name)) continue;
        out.push_back(std::move(e));
    }
    return out;
}

std::string_view textBeforeEof(std::string_view text) {
    auto eof = text.find('\x1a');
    return eof == std::string_view::npos ? text : text.substr(0, eof);
}

bool sendToPrinter(DosSession& s, std::string_view text) {
    std::string printed;
    auto file = s.machine.folder.printerFile();
    readHostFile(file, printed);
    printed.append(text);
    std::string error;
    if (!writeFileAtomically(file, printed, error)) {
        s.trace("@printer-error " + error);
        return false;
    }
    s.trace("@print " + std::to_string(text.size()));
    return true;
}

}  // namespace mivo
