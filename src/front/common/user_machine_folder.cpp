/*
 * Works out where the user's machine folder belongs and makes the folders above it.
 * userMachineFolder only computes the path; makeUserMachineParents touches the disk and leaves the
 * last part, the machine folder itself, unmade.
 */
#include "front/common/user_machine_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

namespace mivo {
namespace {

// An environment variable's value, or empty when it is unset or empty.
std::string environment(const char* name) {
    const char* v = std::getenv(name);
    // Building a std::string from a null pointer is undefined, hence the test.
    return v ? v : "";
}

}  // namespace

std::optional<fs::path> userMachineFolder(std::string& error) {
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and ignored.
    fs::path data = environment("XDG_DATA_HOME");
    if (data.empty() || data.is_relative()) {
        fs::path home = environment("HOME");
        if (home.empty()) {
            if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
        }
        if (home.empty() || home.is_relative()) {
            error = "--user-machine: no home folder is known (HOME is not set)";
            return std::nullopt;
        }
        data = home / ".local" / "share";
    }
    return data / "mivo" / "machine";
}

bool makeUserMachineParents(const fs::path& machine, std::string& error) {
    // The missing folders, outermost first.
    std::vector<fs::path> missing;
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and is not queued
    // for mkdir.
    for (fs::path p = machine.parent_path(); !p.empty() && !fs::exists(fs::symlink_status(p, ec));
         p = p.parent_path()) {
        missing.insert(missing.begin(), p);
        // The root is its own parent, so without this the walk would never end there.
        if (p == p.parent_path()) break;
    }
    for (const fs::path& p : missing) {
        // EEXIST is accepted because another process may make the folder between the check and
        // this call.
        if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make " + p.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace mivo
