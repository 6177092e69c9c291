/*
 * Runs a command through std::system with both output streams sent to files in a temporary folder,
 * then reads those files back and decodes the raw wait status.
 */
#include "shell_run.h"

#include <sys/wait.h>

#include <cstdlib>

#include "harness.h"

namespace mivo::test {

std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // one and reopens it: a'b becomes 'a'\''b'.
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

ShellResult runShell(const std::string& command, const fs::path& folder, const fs::path& path) {
    TempDir io;
    fs::path out = io / "out", err = io / "err";
    std::string env = path.empty() ? "" : "PATH=" + shellQuoted(path.string()) + ":\"$PATH\"; ";
    // The newline before the closing brace ends the command even when its last line is a shell
    // comment.
    std::string line = "cd " + shellQuoted(folder.string()) + " && { " + env + command + "\n} </dev/null >" +
                       shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
    int raw = std::system(line.c_str());
    ShellResult r;
    if (raw != -1 && WIFEXITED(raw))
        r.status = WEXITSTATUS(raw);
    else if (raw != -1 && WIFSIGNALED(raw))
        r.status = 128 + WTERMSIG(raw);
    r.out = readBytes(out);
    r.err = readBytes(err);
    return r;
}

}  // namespace mivo::test
