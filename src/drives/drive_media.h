// What a drive holds: a host folder or a diskette image. The drive checks
// faults, room and write protection and charges the diskette's time; the
// media finds, reads and changes the files. Paths reach the media split into
// valid DOS names (upper case), the root being no part at all.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drives/drive_timing.h"

namespace mivo {

inline constexpr std::uintmax_t kDisketteCapacity = 362496;
inline constexpr std::uintmax_t kClusterSize = 1024;
// Entries a diskette's root directory holds, folder or image alike.
inline constexpr std::size_t kRootEntryLimit = 112;

// New entries, and every entry of a folder, show 1-01-80 12:00a: the Mivo keeps no clock.
inline constexpr std::uint16_t kFirstDosDate = 0x0021;
inline constexpr std::uint16_t kFirstDosTime = 0x0000;

// A directory entry's attribute bits, as DOS keeps them.
namespace attr {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;  // what a file DOS writes has
// DOS's own files on a system diskette: hidden from DIR and never written over.
inline constexpr std::uint8_t kSystemFile = kReadOnly | kHidden | kSystem;
}  // namespace attr

struct DosEntry {
    std::string name;  // DOS form, upper case
    bool isDirectory = false;
    // An image's entries keep theirs; a folder has none, so its files show
    // what a file DOS writes has.
    std::uint8_t attributes = attr::kArchive;
    std::uintmax_t size = 0;
    std::uint16_t date = kFirstDosDate;  // as a directory entry holds them
    std::uint16_t time = kFirstDosTime;
};

using DosParts = std::vector<std::string>;

// A media operation that failed: the drive error kind and, when the host or
// the image itself is at fault, what to tell the user.
struct MediaFailure {
    int kind;
    std::string tell;
};

enum class NodeKind { Missing, File, Directory, Other };

struct MediaNode {
    NodeKind kind = NodeKind::Missing;
    std::uintmax_t size = 0;
    std::uint8_t attributes = 0;  // an image entry's (attr::); a folder keeps none
};

// A whole-file replacement in progress; destroyed uncommitted, it leaves the
// old file as it was.
class MediaWrite {
  public:
    virtual ~MediaWrite() = default;
    virtual void append(std::string_view bytes) = 0;
    virtual void commit() = 0;
};

// A file written in place as output comes: created or emptied when opened.
class MediaStream {
  public:
    virtual ~MediaStream() = default;
    // Where the next write goes (an appended file's end, past a final 26).
    virtual std::uintmax_t size() const = 0;
    virtual void write(std::string_view bytes) = 0;
    virtual void close() = 0;
};

// A file open for reading a part at a time.
class MediaRead {
  public:
    virtual ~MediaRead() = default;
    virtual std::uintmax_t size() const = 0;
    // Up to `count` bytes from `from` (fewer only at the end).
    virtual std::string read(std::uintmax_t from, std::size_t count) = 0;
};

// A file read whole when opened, its parts then given from memory.
class HeldRead final : public MediaRead {
  public:
    explicit HeldRead(std::string data) : data_(std::move(data)) {}
    std::uintmax_t size() const override { return data_.size(); }
    std::string read(std::uintmax_t from, std::size_t count) override {
        return from < data_.size() ? data_.substr(static_cast<std::size_t>(from), count) : std::string();
    }

  private:
    std::string data_;
};

class DriveMedia {
  public:
    virtual ~DriveMedia() = default;
    // The host folder or image file.
    virtual const std::filesystem::path& location() const = 0;
    virtual bool isImage() const = 0;
    // Throws MediaFailure when the media cannot be used now (gone, damaged).
    virtual void check() = 0;
    virtual bool writeProtected() const = 0;

    // Nullopt when a directory on the way is missing or not a directory.
    virtual std::optional<MediaNode> find(const DosParts& path) = 0;
    // The entries of a directory that exists, in DOS name order for a folder
    // and directory order for an image.
    virtual std::vector<DosEntry> list(const DosParts& dir) = 0;
    virtual std::uintmax_t usedBytes() = 0;
    // The diskette's volume label as DOS shows it; empty when it has none (a
    // folder never has one).
    virtual std::string volumeLabel() { return {}; }
    // Gives the diskette that label, or none when empty; a folder keeps none.
    virtual void setVolumeLabel(const std::string& label) { (void)label; }
    // Nullopt: no limit (a memory disk).
    virtual std::optional<std::uintmax_t> freeBytes(std::optional<std::uintmax_t> capacity) = 0;
    // Whether one more entry fits in the directory (the root holds 112).
    virtual bool roomForEntry(const DosParts& dir) = 0;

    virtual std::string read(const DosParts& path, std::uintmax_t limit) = 0;
    // The file opened to be read a part at a time (a batch file, a line at a
    // time); this default reads it whole at once.
    virtual std::unique_ptr<MediaRead> openRead(const DosParts& path, std::uintmax_t limit) {
        return std::make_unique<HeldRead>(read(path, limit));
    }
    virtual std::unique_ptr<MediaWrite> replace(const DosParts& path) = 0;
    virtual std::unique_ptr<MediaStream> stream(const DosParts& path, bool append) = 0;
    virtual void removeFile(const DosParts& path) = 0;
    // Gives an existing file a new name in its directory (a valid DOS name),
    // keeping everything else of it; a name already held there, even by what
    // DOS does not see, is never replaced (FileNotFound).
    virtual void rename(const DosParts& path, const std::string& newName) = 0;
    virtual void makeDirectory(const DosParts& path) = 0;
    virtual void removeDirectory(const DosParts& path) = 0;
    // Sets an existing entry's read-only, hidden, system and archive bits.
    // A folder keeps no attributes: nothing changes there.
    virtual void setAttributes(const DosParts& path, std::uint8_t attributes) {
        (void)path;
        (void)attributes;
    }

    // Writes what DOS changed since the last save to the host (an image keeps
    // its changes in memory until then; a folder is written at once). Throws
    // MediaFailure.
    virtual void saveChanges() {}
    // No drive holds the media any more (a file may still be open on it):
    // from now on each change is saved at once.
    virtual void leftDrive() {}

    // A drive operation begins or ends (they nest): while one lasts, the
    // media may keep what it read of the host's folders, as a drive reads a
    // directory once for one operation. A change made through the media is
    // always seen at once.
    virtual void operationBegins() {}
    virtual void operationEnds() {}

    // What names one file: equal for two paths (on any drives) that reach the same file.
    virtual std::string identity(const DosParts& path) = 0;
    // Where a file lies on the diskette (it need not exist yet), and how
    // many entries the root holds: the drive's timing needs both.
    virtual FilePlace placeOf(const DosParts& path) = 0;
    virtual long rootEntryCount() = 0;
    // The sectors a search of a subdirectory reads; none when it is not there.
    virtual std::vector<long> directorySectors(const DosParts& dir) = 0;
};

}  // namespace mivo
