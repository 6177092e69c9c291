// PRINT.COM: sends files to the printer (the machine folder's printer.txt),
// each followed by a form feed. The first run installs its resident part. A
// printer failure asks "Abort, Retry, Ignore?"; Ignore skips that file.
#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/programs/builtin_programs.h"
#include "dos/session/command_parse.h"

namespace mivo {

int runPrintProgram(ProgramCall& call) {
    DosSession& s = call.dos;
    if (!s.printInstalled) {
        s.outLine("Resident part of PRINT installed");
        s.printInstalled = true;
    }
    std::vector<std::string> files;
    for (auto& a : splitArguments(call.tail))
        if (a[0] != '/') files.push_back(a);
    if (files.empty()) {
        s.outLine("PRINT queue is empty");
        return 0;
    }
    int status = 0;
    for (const auto& f : files) {
        auto p = parseDosPath(s, f);
        Drive* d = p ? s.drive(p->drive) : nullptr;
        std::vector<DosEntry> found;
        if (p && d && !p->name.empty()) found = matchingEntries(s, *d, *p, false);
        if (found.empty()) {
            s.outLine("File not found");
            status = 1;
            continue;
        }
        for (const auto& e : found) {
            std::string path = joinDosPath(p->dir, e.name);
            std::string text;
            try {
                text = readDosFile(s, *d, path);
            } catch (const DiskError&) {
                s.outLine("File not found");
                status = 1;
                continue;
            }
            std::string page(textBeforeEof(text));
            page += '\f';
            if (!sendToPrinter(s, page)) {
                status = 1;
                continue;
            }
            s.outLine("  " + std::string(1, p->drive) + ":" + path + " is currently being printed");
            s.machine.host.printed(s.machine);
        }
    }
    return status;
}

}  // namespace mivo
