/*
 * Turns a command word into a program file and starts it. The search builds the candidate names
 * once, then tries them in the word's own directory and in each PATH directory until one exists. A
 * batch file is handed to startBatch with its parameters; for anything else the file's content is
 * read for a tag, and the tag's name selects the function to run from the session's program table.
 * That function's result becomes the session's error level.
 */
#include "dos/shell/program_search.h"

#include <vector>

#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/session/command_parse.h"
#include "dos/session/critical_error.h"
#include "dos/session/programs.h"
#include "dos/shell/batch.h"

namespace mivo {
namespace {

// COMMAND.COM's resident part and start-up code, before its transient part.
constexpr std::uintmax_t kCommandResidentBytes = 4096;

// Candidates are tried in the order given, so the first name that exists wins within a directory.
// A letter without a drive counts as nothing found.
std::optional<FoundProgram> searchIn(DosSession& s, char letter, const std::string& dir,
                                     const std::vector<std::string>& candidates) {
    Drive* d = s.drive(letter);
    if (!d) return std::nullopt;
    for (const auto& name : candidates) {
        std::string path = joinDosPath(dir, name);
        if (withRetry(s, [&] { return d->exists(path); })) {
            bool batch = name.size() > 4 && name.substr(name.size() - 4) == ".BAT";
            return FoundProgram{letter, path, batch};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<FoundProgram> findProgramFile(DosSession& s, std::string_view word) {
    auto p = parseDosPath(s, word);
    if (!p || p->name.empty() || p->hasWildcards()) return std::nullopt;
    std::vector<std::string> candidates;
    auto dot = p->name.find('.');
    if (dot == std::string::npos) {
        // The directory outranks the extension: a .BAT in the current directory is found before a
        // .COM of the same name along PATH.
        for (const char* ext : {".COM", ".EXE", ".BAT"}) candidates.push_back(p->name + ext);
    } else {
        std::string ext = p->name.substr(dot);
        if (ext != ".COM" && ext != ".EXE" && ext != ".BAT") return std::nullopt;
        candidates.push_back(p->name);
    }
    if (auto found = searchIn(s, p->drive, p->dir, candidates)) return found;
    // A word that names its drive or directory is looked for there only, never along PATH.
    if (p->explicitDrive || p->explicitDir) return std::nullopt;
    std::string setting = s.pathSetting();
    std::string_view rest = setting;
    while (!rest.empty()) {
        auto semi = rest.find(';');
        std::string entry(rest.substr(0, semi));
        // Without a further ';' the rest becomes empty, which ends the loop after this entry.
        // Empty entries, as in "A:\X;;B:\Y", are skipped.
        rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
        if (entry.empty()) continue;
        auto dirPath = parseDosPath(s, entry);
        if (!dirPath) continue;
        // The last part of a PATH entry is itself a directory, so the full path is searched, not
        // just its dir.
        if (auto found = searchIn(s, dirPath->drive, dirPath->full(), candidates)) return found;
    }
    return std::nullopt;
}

void runProgramNamed(DosSession& s, std::string_view word, std::string_view tail) {
    std::optional<FoundProgram> found = findProgramFile(s, word);
    if (!found) {
        s.outLine("Bad command or file name");
        return;
    }
    if (found->isBatch) {
        // The word as typed comes first, so the arguments from the tail start at index 1.
        std::vector<std::string> params{std::string(word)};
        for (auto& a : splitArguments(tail)) params.push_back(std::move(a));
        startBatch(s, found->drive, found->path, std::move(params));
        return;
    }
    Drive* d = s.drive(found->drive);
    std::string content;
    try {
        content = readDosFile(s, *d, found->path);
    } catch (const DiskError&) {
        s.outLine("Bad command or file name");
        return;
    }
    std::optional<BuiltinTag> tag = builtinTagOf(content);
    // An entry is found only through a Program tag, so a non-null entry means that tag holds a
    // value; the ProgramCall below depends on it.
    const ProgramEntry* entry =
        tag && tag->kind == BuiltinKind::Program && s.programTable ? s.programTable(tag->name) : nullptr;
    s.trace("@run " + std::string(1, found->drive) + ":" + found->path);
    // A driver has no entry either, so this test must come before the next one or it would get the
    // EXE message.
    if (tag && tag->kind == BuiltinKind::Driver) {
        s.outLine("Load it with DEVICE= in CONFIG.SYS");
        return;
    }
    if (!entry) {
        s.outLine("Error in EXE file");
        return;
    }
    ProgramCall call{s, tag->name, std::string(tail), found->drive, found->path};
    // Set only once a program has run; the failed starts above leave the previous error level in
    // place.
    s.errorLevel = entry->run(call);
    // The command interpreter's transient part was overwritten: DOS loads it
    // again from the boot diskette. It costs the drive's time and nothing
    // else (a diskette without it is not asked for).
    if (entry->fillsMemory) s.machine.driveA.timeLoading("\\COMMAND.COM", kCommandResidentBytes);
}

}  // namespace mivo
