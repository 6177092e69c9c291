/*
 * Holds the file work that DOS commands share: whole-file reads and writes, wildcard arguments and
 * their matches, and output to the printer's file. patternArgument turns an argument into the
 * drive and path that matchingEntries then lists. Disk operations are passed to withRetry, while
 * the printer asks its own critical question in a loop.
 */
#include "dos/disks/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/session/critical_error.h"
#include "dos/session/system_files.h"
#include "drives/dos_name.h"

namespace mivo {

std::string readDosFile(DosSession& s, Drive& d, const std::string& path) {
    return withRetry(s, [&] {
        FileReader r = d.openRead(path);
        std::string data = r.readAll();
        r.close();
        return data;
    });
}

// Opening, writing and closing form one block, so running it again starts with a fresh writer
// instead of going on with a half-written one.
void writeDosFile(DosSession& s, Drive& d, const std::string& path, std::string_view content) {
    withRetry(s, [&] {
        FileWriter w = d.openWrite(path);
        w.write(content);
        w.close();
    });
}

// On null the message is already on the screen, so the caller only has to stop.
Drive* driveOrComplain(DosSession& s, char letter) {
    Drive* d = s.drive(letter);
    if (!d) s.outLine("Invalid drive");
    return d;
}

bool isHiddenSystemFile(const std::string& dir, const std::string& name) { return dir == "\\" && isBootFile(name); }

// The name check is needed beside the attribute bits, because a diskette kept as a host folder has
// no attributes to show.
bool isHiddenEntry(const std::string& dir, const DosEntry& entry) {
    return (entry.attributes & (attr::kHidden | attr::kSystem)) != 0 || isHiddenSystemFile(dir, entry.name);
}

// A path that names a directory means everything in it: "\OPTSET" with `whole` "*.*" becomes
// directory "\OPTSET" and name "*.*". The directory must be set before the name, as full() joins
// both.
DosPath directoryPattern(DosSession& s, Drive& d, DosPath p, std::string_view whole) {
    if (p.name.empty()) {
        p.name = whole;
    } else if (!p.hasWildcards() && withRetry(s, [&] { return d.isDirectory(p.full()); })) {
        p.dir = p.full();
        p.name = whole;
    }
    return p;
}

std::optional<PatternOnDrive> patternArgument(DosSession& s, std::string_view text, std::string_view whole) {
    std::optional<DosPath> p = parseDosPath(s, text);
    if (!p) {
        s.outLine("File not found");
        return std::nullopt;
    }
    Drive* d = driveOrComplain(s, p->drive);
    if (!d) return std::nullopt;
    return PatternOnDrive{*d, directoryPattern(s, *d, *p, whole)};
}

std::vector<DosEntry> matchingEntries(DosSession& s, Drive& d, const DosPath& p, bool withDirectories) {
    std::vector<DosEntry> all;
    try {
        all = withRetry(s, [&] { return d.list(p.dir); });
    } catch (const DiskError& e) {
        // A directory that is not there counts as no match; other disk errors go on to the caller.
        if (e.kind == errkind::FileNotFound) return {};
        throw;
    }
    std::vector<DosEntry> out;
    std::string pattern = p.name.empty() ? "*.*" : p.name;
    for (auto& e : all) {
        if (e.isDirectory && !withDirectories) continue;
        if (isHiddenEntry(p.dir, e)) continue;
        if (!dosWildcardMatch(pattern, e.name)) continue;
        out.push_back(std::move(e));
    }
    return out;
}

// The result is a view into the caller's text and is valid only as long as that is.
std::string_view textBeforeEof(std::string_view text) {
    auto eof = text.find('\x1a');
    return eof == std::string_view::npos ? text : text.substr(0, eof);
}

namespace {

// Appends to the printer's file in place. Empty on success, else the
// printer's error ("Out of paper") with the host's reason in `detail`.
std::string appendToPrinter(const std::filesystem::path& file, std::string_view text, std::string& detail) {
    // Non-blocking open: a FIFO in its place must not hang the machine.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        detail = std::strerror(errno);
        return "Write fault";
    }
    struct stat st {};
    std::string error;
    // Checks the opened descriptor, not the path, so the answer is about the very file written to.
    // The size is tested before the first byte, so text that would pass the limit is refused
    // whole; an exact fit is accepted.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        detail = "not a regular file";
        error = "Write fault";
    } else if (static_cast<std::uintmax_t>(st.st_size) + text.size() > kPrinterPaperBytes) {
        detail = "printer.txt would pass " + std::to_string(kPrinterPaperBytes) + " bytes";
        error = "Out of paper";
    }
    std::size_t done = 0;
    // write() may take only part of the text, so the loop goes on from `done`; an interrupted call
    // is simply repeated.
    while (error.empty() && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            detail = std::strerror(errno);
            error = "Write fault";
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Closing can report a failed write too, but an earlier error keeps its own reason.
    if (::close(fd) != 0 && error.empty()) {
        detail = std::strerror(errno);
        error = "Write fault";
    }
    return error;
}

}  // namespace

// Returns true once the whole text is written and false when the user chose Ignore; Abort leaves
// the command by an exception.
bool sendToPrinter(DosSession& s, std::string_view text) {
    for (;;) {
        std::string detail;
        std::string error = appendToPrinter(s.machine.folder.printerFile(), text, detail);
        if (error.empty()) {
            s.trace("@print " + std::to_string(text.size()));
            return true;
        }
        s.trace("@printer-error " + detail);
        switch (askCriticalQuestion(s, error + " error writing device PRN")) {
            case CriticalAnswer::Retry: continue;
            case CriticalAnswer::Ignore: return false;
            case CriticalAnswer::Abort: throw CommandAbort{};
        }
    }
}

}  // namespace mivo
