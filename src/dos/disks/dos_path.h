// Paths as DOS commands take them: "A:..\X", "\OPTSET\*.BAT", "c:nul".
// They are made absolute against the current drive and directory; ".." can
// never climb above a drive's root, so a path never leaves its drive.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "drives/dos_name.h"  // kLongestDosPath

namespace mivo {

class DosSession;

enum class Device { None, Nul, Con, Prn, Aux };

struct DosPath {
    char drive = 'A';  // upper case
    std::string dir;   // absolute directory: "\" or "\OPTSET"
    std::string name;  // last component (may hold wildcards); empty for "A:" or "A:\X\"
    bool explicitDrive = false;
    bool explicitDir = false;  // a directory part was given

    // The absolute DOS path of the named entry: "\OPTSET\OPTSET.BAT", or the
    // directory itself when there is no name.
    std::string full() const;
    // "A:\OPTSET\OPTSET.BAT", as messages show it.
    std::string display() const { return std::string(1, drive) + ":" + full(); }
    bool hasWildcards() const { return name.find_first_of("*?") != std::string::npos; }
};

// Where a relative path starts: the current drive and each drive's current
// directory. The session gives its own; a test gives a table.
class CurrentDirectories {
  public:
    virtual ~CurrentDirectories() = default;
    virtual char currentDrive() const = 0;
    // "\" or "\OPTSET".
    virtual std::string currentDir(char drive) const = 0;
};

// Parses a path against the current drive and directories. Returns nullopt
// for a malformed path (".." above the root, an empty drive letter...).
std::optional<DosPath> parseDosPath(const CurrentDirectories& where, std::string_view text);
// The same, against the session's current drive and directories.
std::optional<DosPath> parseDosPath(const DosSession& s, std::string_view text);

// Joins a directory and a name: ("\", "X") -> "\X"; ("\A", "X") -> "\A\X".
std::string joinDosPath(const std::string& dir, const std::string& name);

// The device a name stands for, whatever its drive, directory or extension
// ("c:nul", "PRN.TXT"); Device::None for an ordinary file name.
Device deviceNamed(std::string_view lastComponent);

// The upper-case form of a DOS text.
std::string upperCase(std::string_view text);

}  // namespace mivo
