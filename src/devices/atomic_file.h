// Writing host files whole: a temporary file in the same folder, renamed
// over the old one, so a failure or a kill leaves the old file or the new one
// and never a torn one. The new file reaches the disk (fsync of the file, then
// of its folder) at once, or later in order with the others (Flush::Owed).
#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace mivo {

// What a commit may put its new file in place of.
enum class CommitTo {
    Any,              // whatever stands at the path, or nothing
    RegularFileOnly,  // a regular file or nothing: a device, a folder... is refused
    NewPathOnly,      // nothing: a path taken meanwhile is refused (EEXIST), never replaced
};

// When a committed replacement is flushed to the disk.
enum class Flush {
    Now,  // before commit returns
    // Later, at the next replacement flushed Now (first of all) or at
    // flushOwedReplacements(): files then still reach the disk in the order
    // they were written, and a burst of replacements shares one journal
    // commit. The rename is done at once, so a kill leaves the old or the new.
    Owed,
    // Not at all: the file matters only while this process lives (a lock's
    // holder). The old file is removed just before the new one takes its
    // name, so for that moment there is none.
    Never,
};

// A replacement in progress: the bytes go to a hidden temporary file of a
// unique name beside the target (".NAME.mivo-<pid>.XXXXXX" unless the caller
// names the stem), locked while it is written, which replaces the target at
// commit. Abandoned (destroyed uncommitted), it leaves the target as it was
// and removes the temporary file.
class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile() { abandon(); }

    // Creates the temporary file for `target`. `mode` is the new file's
    // permission bits. `temporaryStem`, when given, is the start of the
    // temporary file's name in the target's folder (six random characters
    // follow), for callers whose clean-up must recognise their own files.
    bool open(const std::filesystem::path& target, std::string& error, unsigned mode = 0644,
              std::string_view temporaryStem = {});
    bool write(std::string_view bytes, std::string& error);
    // Flushes the temporary file (as `flush` says) and renames it over the
    // target, as far as `to` allows; a refused commit removes the temporary file.
    bool commit(std::string& error, CommitTo to = CommitTo::Any, Flush flush = Flush::Now);
    void abandon();
    int fd() const { return fd_; }
    const std::filesystem::path& temporary() const { return tmp_; }
    // The host's error number of the last failure (ENOSPC, EACCES...), 0 for none.
    int failedWith() const { return errno_; }

  private:
    bool failed(int err, std::string& error);
    std::filesystem::path target_, tmp_;
    int fd_ = -1;
    int errno_ = 0;
};

// The start of the temporary file's name a replacement of `target` takes when
// its caller names none: ".NAME.mivo-<pid>." (six random characters follow),
// a name only mivo makes, carrying the process that writes it.
std::string temporaryStemFor(const std::filesystem::path& target);

// Removes what replacements of `targets` (files of one folder, listed once)
// left beside them when their process was killed: regular files named as
// temporaryStemFor names them, of a process that is gone and holding no lock
// (a live writer locks its file). Any other name (".ledger.img.backup", say)
// is someone else's and stays.
void removeStaleTemporaries(std::initializer_list<std::filesystem::path> targets);

// Writes `content` to `path` atomically. Returns false and sets `error` on failure;
// the old file is then untouched and no temporary file is left.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view content, std::string& error,
                         CommitTo to = CommitTo::Any, Flush flush = Flush::Now);

// Flushes every replacement committed with Flush::Owed, in the order they
// were made, and their folders. An empty string, or what the host said when
// one could not be flushed (the file is in place, but may not survive a power
// loss).
std::string flushOwedReplacements();
// Owes the flush of `file`'s folder, for a file put in place by other means
// whose bytes are on the disk already: it is paid with the owed replacements.
void oweFolderFlush(const std::filesystem::path& file);
// The same without the telling, for a writer that must flush before its own
// file (its order): a failure is kept for flushOwedReplacements() to tell.
void payOwedReplacements();

// Renames `from` to `to` only where nothing stands at `to`, in one step
// where the host can (no other process can slip a file in between); a
// folder too. 0, or the errno (EEXIST: something is at `to`).
int renameToNewPath(const char* from, const char* to);

// The most a host file read whole may hold unless a caller says otherwise.
inline constexpr std::uintmax_t kHostFileLimit = 16u << 20;

// Reads a whole regular host file of at most `limit` bytes. Anything else
// (a FIFO, a device, a folder) is refused without waiting on it; false with
// `error` then, or when it cannot be read or is larger.
bool readHostFile(const std::filesystem::path& path, std::string& content, std::string& error,
                  std::uintmax_t limit = kHostFileLimit);
bool readHostFile(const std::filesystem::path& path, std::string& content);

// Opens a regular host file for reading without waiting on anything else;
// -1 with `error` when it is not one or cannot be opened.
int openRegularFile(const std::filesystem::path& path, std::string& error);

// Reads what `fd` gives (a file, a pipe, a terminal) to its end, at most
// `limit` bytes; false with `error` past that or on a read error.
bool readAtMost(int fd, std::uintmax_t limit, std::string& content, std::string& error);

// Whether replacements are flushed to the disk (fsync) before the rename. On
// by default; fuzzers turn it off for speed (a rename is still atomic against
// a killed process, which is what they check).
void setSyncWrites(bool sync);
bool syncWrites();

// Called after each completed file replacement (the new file in place, its
// folder flushed), before the program goes on: a front-end whose files must
// also be saved elsewhere (the browser's storage) sets it, and returns false
// when that save failed. None by default. replacementDone() is the hook's
// answer (true without one); a false makes the replacement a failure.
void setReplacementHook(bool (*hook)());
bool replacementDone();

// Test hook for kill tests: when the environment names a step number in
// MIVO_TEST_KILL_AT_STEP, the process kills itself with SIGKILL as it reaches
// that step of a file replacement (steps counted across the whole process).
void replacementStep();

}  // namespace mivo
