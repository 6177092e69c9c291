// A DOS drive (A: or C:) mapped to a host folder.
//
// Names are DOS names: case-insensitive, 8.3, and confined to the folder (no
// "..", and symbolic links are invisible, so nothing outside is ever reached).
// Every failure throws a DiskError carrying the error kind and the operation.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk_error.h"
#include "platform/diskette_timing.h"
#include "platform/faults.h"

namespace mivo {

inline constexpr std::uintmax_t kDisketteCapacity = 362496;
inline constexpr std::uintmax_t kClusterSize = 1024;

struct DosEntry {
    std::string name;  // DOS form, upper case
    bool isDirectory = false;
    std::uintmax_t size = 0;
};

class FileReader;
class FileWriter;
class StreamWriter;

class Drive {
public:
    Drive(char letter, FaultQueue* faults) : letter_(letter), faults_(faults) {}

    char letter() const { return letter_; }
    // Puts a folder into the drive. A capacity makes it a diskette: writing past
    // it is a full disk. Stale temporary files of an interrupted write are removed.
    void mount(const std::filesystem::path& folder, std::optional<std::uintmax_t> capacity);
    void eject();
    bool hasMedia() const { return folder_.has_value(); }
    std::optional<std::filesystem::path> folder() const { return folder_; }
    std::optional<std::uintmax_t> capacity() const { return capacity_; }

    FileReader openRead(std::string_view dosPath);
    FileWriter openWrite(std::string_view dosPath);
    // A stream write, as DOS does redirection: the file is created (or
    // emptied) now and each write goes into it in place. With `append` the
    // writes go at its end, over a 26 only when that is its last byte.
    StreamWriter openStream(std::string_view dosPath, bool append);
    void remove(std::string_view dosPath);
    void makeDirectory(std::string_view dosPath);

    // Queries: no faults are consumed; a drive that is not ready throws NotReady.
    bool exists(std::string_view dosPath);
    bool isDirectory(std::string_view dosPath);
    std::vector<DosEntry> list(std::string_view dosDir);
    std::uintmax_t usedBytes();
    std::optional<std::uintmax_t> freeBytes();
    bool writeProtected() const;

    // Where a failure of the host itself is told (a full host disk, an I/O
    // error): the Mivo sees only the disk error, the user is told why.
    void onHostFailure(std::function<void(const std::string&)> tell) { tellHost_ = std::move(tell); }

    // The host path a DOS path names, or nullopt; never outside the folder.
    std::optional<std::filesystem::path> hostPath(std::string_view dosPath);

    // A diskette drive takes its time (a memory disk has no timing).
    void setTiming(DisketteTiming* timing) { timing_ = timing; }
    bool lightOn() const { return timing_ && timing_->lightOn(); }
    // The time of loading a file from byte `from` to its end, and nothing
    // else: no fault is consumed, a missing file or diskette is no error.
    void timeLoading(std::string_view dosPath, std::uintmax_t from);


    // A replacement writes a temporary file first, beside the file it replaces:
    // "~MIVOTMP.<pid>.XXXXXX", a new name for every write and never a DOS name,
    // so DOS never lists it. kOldTempName is the fixed name earlier versions used.
    static constexpr std::string_view kTempPrefix = "~MIVOTMP.";
    static constexpr std::string_view kOldTempName = "~MIVOTMP.$$$";
    // Whether a host file name is that of a replacement's temporary file.
    static bool isTemporaryName(std::string_view hostName);

private:
    friend class FileWriter;
    friend class FileReader;
    friend class StreamWriter;
    // The room a file may fill when it replaces (or grows) the file at
    // `target`: the free space and the clusters that file holds now, as on
    // the diskette its clusters are freed and written again. nullopt: no limit.
    std::optional<std::uintmax_t> roomReplacing(const std::filesystem::path& target, bool exists);
    [[noreturn]] void fail(int kind, FileOp op, std::string_view name) const;
    // A host call failed with `err` on `hostPath`: tells the user what became
    // of the drive (`after`), then fails as `kind`.
    [[noreturn]] void hostFail(int err, const char* doing, const std::filesystem::path& hostPath, int kind,
                               FileOp op, std::string_view name,
                               const char* after = "the drive is as it was") const;
    void checkFault(FileOp op, std::string_view name);
    const std::filesystem::path& readyFolder(FileOp op, std::string_view name) const;
    // Resolves a path: existing components matched case-insensitively. The last
    // component may be missing when `allowMissingLast`; it then gets the upper-case name.
    std::optional<std::filesystem::path> resolve(std::string_view dosPath, FileOp op,
                                                 bool allowMissingLast, bool& lastExists);

    char letter_;
    FaultQueue* faults_;
    // Files a stream write holds open: the size their directory entries show
    // until they are closed (what DIR sees while its own output goes there).
    std::map<std::filesystem::path, std::uintmax_t> openStreams_;
    std::optional<std::filesystem::path> folder_;
    std::optional<std::uintmax_t> capacity_;
    std::function<void(const std::string&)> tellHost_;
    DisketteTiming* timing_ = nullptr;
};

class FileReader {
public:
    // The next byte, or -1 at the end. Entering each further 128-byte record is a read.
    int get();
    int peek();
    bool atEnd() const { return pos_ >= data_.size(); }
    std::size_t size() const { return data_.size(); }
    // Moves the read position (a seek): the next byte read enters the record
    // that holds it, which is a read unless that record was read already.
    void seek(std::size_t pos) { pos_ = pos < data_.size() ? pos : data_.size(); }
    // The rest of the file, record by record.
    std::string readAll();
    void close();

private:
    friend class Drive;
    FileReader(Drive* drive, std::string name, std::string data)
        : drive_(drive), name_(std::move(name)), data_(std::move(data)) {}
    void enterRecord();
    Drive* drive_;
    std::string name_;
    std::string data_;
    std::size_t pos_ = 0;
    std::size_t recordsRead_ = 1;
};

class FileWriter {
public:
    FileWriter(FileWriter&& other) noexcept;
    FileWriter& operator=(FileWriter&&) = delete;
    ~FileWriter();
    // One write (a line, say): a fault or a full disk fails it.
    void write(std::string_view bytes);
    // Writes the trailer, then replaces the old file with the new one. Returns
    // the file's size in bytes.
    std::uintmax_t close(std::string_view trailer = {});
    std::uintmax_t size() const { return written_; }

private:
    friend class Drive;
    FileWriter(Drive* drive, std::string name, std::filesystem::path tmp,
               std::filesystem::path target, int fd, std::optional<std::uintmax_t> room)
        : drive_(drive), name_(std::move(name)), tmp_(std::move(tmp)), target_(std::move(target)),
          fd_(fd), room_(room) {}
    void append(std::string_view bytes, FileOp op);
    void abandon();
    Drive* drive_;
    std::string name_;
    std::filesystem::path tmp_;
    std::filesystem::path target_;
    int fd_ = -1;
    std::optional<std::uintmax_t> room_;
    std::uintmax_t written_ = 0;
};

// A file written in place as output comes (redirection). A full disk fails a
// write that does not fit; what was written before stays.
class StreamWriter {
public:
    StreamWriter(StreamWriter&& other) noexcept;
    StreamWriter& operator=(StreamWriter&&) = delete;
    ~StreamWriter();
    void write(std::string_view bytes);
    void close();

private:
    friend class Drive;
    StreamWriter(Drive* drive, std::string name, std::filesystem::path host, int fd, std::uintmax_t size,
                 std::optional<std::uintmax_t> room)
        : drive_(drive), name_(std::move(name)), host_(std::move(host)), fd_(fd), size_(size), room_(room) {}
    void release();
    Drive* drive_;
    std::string name_;
    std::filesystem::path host_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;  // where the next write goes
    std::optional<std::uintmax_t> room_;
};

}  // namespace mivo
