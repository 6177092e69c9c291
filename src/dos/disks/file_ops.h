// Whole-file reading and writing for DOS commands, the critical-error
// question included, and the listing of the files a pattern names.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/disks/dos_path.h"
#include "dos/session/dos_session.h"
#include "drives/drive.h"

namespace mivo {

// Reads a whole file. A missing file throws DiskError 53; a critical error
// asks "Abort, Retry, Ignore?" (CommandAbort unless retried).
std::string readDosFile(DosSession& s, Drive& d, const std::string& path);
// Writes a whole file, replacing any file of that name. A full disk throws
// DiskError 61, a bad name 53; critical errors ask as above.
void writeDosFile(DosSession& s, Drive& d, const std::string& path, std::string_view content);

// The drive a path names, or nullptr after printing "Invalid drive".
Drive* driveOrComplain(DosSession& s, char letter);

// Whether a root-directory name is one of the hidden system files.
bool isHiddenSystemFile(const std::string& dir, const std::string& name);
// Whether DOS's searches pass an entry of `dir` by: a hidden or system file
// by its attributes (an image's entries), and the system files by name too
// (a folder keeps no attributes).
bool isHiddenEntry(const std::string& dir, const DosEntry& entry);

// The pattern a path stands for in DIR, DEL and COPY: a path that names a
// directory stands for the directory, its name then `whole` ("*.*", or empty
// for the directory itself); no name gives `whole` too. Only a name without
// wildcards is looked up on the drive.
DosPath directoryPattern(DosSession& s, Drive& d, DosPath p, std::string_view whole);

// A command's path argument as a directoryPattern on its drive; nullopt after
// "File not found" (a malformed path) or "Invalid drive".
struct PatternOnDrive {
    Drive& drive;
    DosPath pattern;
};
std::optional<PatternOnDrive> patternArgument(DosSession& s, std::string_view text, std::string_view whole);

// The files (and, when asked, directories) of a path's directory that its
// name matches (all of them when it has none), hidden entries left out.
// A missing directory gives none.
std::vector<DosEntry> matchingEntries(DosSession& s, Drive& d, const DosPath& p, bool withDirectories);

// A DOS text up to its first end-of-file byte 26.
std::string_view textBeforeEof(std::string_view text);

// What printer.txt may hold: past it the printer is out of paper.
inline constexpr std::uintmax_t kPrinterPaperBytes = 16 * 1024 * 1024;

// Sends text to the printer: appended in place to the machine folder's
// printer.txt (a stream write). When the printer fails (out of paper, or
// printer.txt cannot be written), the console asks "Abort, Retry, Ignore?":
// Abort throws CommandAbort, Ignore drops the text and returns false.
bool sendToPrinter(DosSession& s, std::string_view text);

}  // namespace mivo
