// Runs a shell command line as a user would type it, for the tests of the
// program's own command line and of the README's examples.
#pragma once
#include <filesystem>
#include <string>

namespace mivo::test {

struct ShellResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

// Runs `command` with /bin/sh in `folder`, with `path` put in front of PATH;
// standard input is empty.
ShellResult runShell(const std::string& command, const std::filesystem::path& folder,
                     const std::filesystem::path& path = {});

// `s` quoted for the shell.
std::string shellQuoted(const std::string& s);

}  // namespace mivo::test
