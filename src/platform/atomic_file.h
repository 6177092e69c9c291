// Writing host files whole: a temporary file in the same folder, flushed,
// then renamed over the old one, so a failure or a kill leaves the old file
// or the new one and never a torn one.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace mivo {

// A replacement in progress: the bytes go to a hidden temporary file of a
// unique name beside the target (".NAME.XXXXXX"), which replaces the target
// at commit. Abandoned (destroyed uncommitted), it leaves the target as it was
// and removes the temporary file.
class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile() { abandon(); }

    // Creates the temporary file for `target`. `mode` is the new file's
    // permission bits.
    bool open(const std::filesystem::path& target, std::string& error, unsigned mode = 0644);
    bool write(std::string_view bytes, std::string& error);
    // Flushes the temporary file and renames it over the target. With
    // `regularTargetOnly`, a target that is there and is not a regular file
    // (a device, a folder...) is refused instead of renamed over.
    bool commit(std::string& error, bool regularTargetOnly = false);
    void abandon();
    int fd() const { return fd_; }
    const std::filesystem::path& temporary() const { return tmp_; }

private:
    std::filesystem::path target_, tmp_;
    int fd_ = -1;
};

// Writes `content` to `path` atomically. Returns false and sets `error` on failure;
// the old file is then untouched and no temporary file is left.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view content,
                         std::string& error);

// Reads a whole host file; returns false when it cannot be read.
bool readHostFile(const std::filesystem::path& path, std::string& content);

// Whether replacements are flushed to the disk (fsync) before the rename. On
// by default; fuzzers turn it off for speed (a rename is still atomic against
// a killed process, which is what they check).
void setSyncWrites(bool sync);
bool syncWrites();

// Test hook for kill tests: when the environment names a step number in
// MIVO_TEST_KILL_AT_STEP, the process kills itself with SIGKILL as it reaches
// that step of a file replacement (steps counted across the whole process).
void replacementStep();

}  // namespace mivo
