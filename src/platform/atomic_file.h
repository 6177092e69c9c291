// Writing host files whole: a temporary file in the same folder, flushed,
// then renamed over the old one, so a failure or a kill leaves the old file
// or the new one and never a torn one.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace mivo {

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
