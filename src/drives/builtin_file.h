// The file form of built-in programs and drivers: a tag line that names the
// built-in, so that the file, wherever it is copied, runs that built-in.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace mivo {

// The kinds of file that carry built-ins: programs run from the command
// line, drivers loaded by CONFIG.SYS.
enum class BuiltinKind { Program, Driver };

// The content of a built-in's file: its tag line, a line about it, the
// end-of-file byte, then filler up to `size` bytes.
std::string builtinFileContent(BuiltinKind kind, std::string_view name, std::string_view about, std::size_t size);

struct BuiltinTag {
    BuiltinKind kind;
    std::string name;
};
// The built-in a file names in its tag line, or nullopt for any other file.
std::optional<BuiltinTag> builtinTagOf(std::string_view content);

// A built-in program's (or driver's) file of `size` bytes.
std::string programFile(std::string_view name, std::string_view about, std::size_t size);
std::string driverFile(std::string_view name, std::string_view about, std::size_t size);

}  // namespace mivo
