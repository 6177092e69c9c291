// A DOS drive (A: or C:) and the media in it: a host folder or a 360 KB
// diskette image file (drives/drive_media.h).
//
// Names are DOS names: case-insensitive, 8.3, and confined to the media (no
// "..", and symbolic links in a folder are invisible, so nothing outside is
// ever reached). Every failure throws a DiskError carrying the error kind and
// the operation; faults, room and write protection are the drive's, the
// same for both kinds of media.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drives/disk_error.h"
#include "drives/drive_media.h"
#include "drives/drive_timing.h"
#include "drives/faults.h"

namespace mivo {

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
    // Puts a diskette image file into the drive, locked for this process;
    // false with `error` when it cannot be (another mivo has it...).
    bool mountImage(const std::filesystem::path& file, std::string& error);
    // A diskette, folder or image file (a regular file is an image).
    bool insertDiskette(const std::filesystem::path& media, std::string& error);
    void eject();
    bool hasMedia() const { return media_ != nullptr; }
    bool holdsImage() const { return media_ && media_->isImage(); }
    // The host folder or image file in the drive.
    std::optional<std::filesystem::path> mediaPath() const;
    std::optional<std::uintmax_t> capacity() const { return capacity_; }

    FileReader openRead(std::string_view dosPath);
    // The same, the file's bytes read from the media only as far as they are
    // read (a batch file, a line at a time), not whole at the opening.
    FileReader openReadInParts(std::string_view dosPath);
    FileWriter openWrite(std::string_view dosPath);
    // A stream write, as DOS does redirection: the file is created (or
    // emptied) now and each write goes into it in place. With `append` the
    // writes go at its end, over a 26 only when that is its last byte.
    StreamWriter openStream(std::string_view dosPath, bool append);
    // A read-only file is refused (Refusal::AccessDenied).
    void remove(std::string_view dosPath);
    // Gives a file a new name (a valid DOS name, not in use) in its
    // directory; its attributes, contents and place stay. A read-only file
    // is refused (Refusal::AccessDenied).
    void rename(std::string_view dosPath, const std::string& newName);
    void makeDirectory(std::string_view dosPath);
    // Removes an empty directory (not the root); no fault is consumed.
    void removeDirectory(std::string_view dosPath);
    // Sets the read-only, hidden, system and archive bits of an existing file
    // or directory (attr::); an image keeps them, a folder has none. They go
    // with the entry DOS writes anyway: no time of their own, no fault consumed.
    void setAttributes(std::string_view dosPath, std::uint8_t attributes);

    // Queries: no faults are consumed; a drive that is not ready throws NotReady.
    bool exists(std::string_view dosPath);
    bool isDirectory(std::string_view dosPath);
    std::vector<DosEntry> list(std::string_view dosDir);
    std::uintmax_t usedBytes();
    std::string volumeLabel();
    // As DISKCOPY and FORMAT leave it; nothing on a folder diskette.
    void setVolumeLabel(const std::string& label);
    std::optional<std::uintmax_t> freeBytes();
    bool writeProtected() const;

    // A file's bytes read without a DOS file operation (no fault consumed),
    // as the boot loader looks at a file; nullopt when it cannot be read.
    std::optional<std::string> readQuietly(std::string_view dosPath);
    // What names an existing file, the same for two paths (on any drives)
    // that reach one file; nullopt when there is no such file.
    std::optional<std::string> fileIdentity(std::string_view dosPath);

    // Saves what DOS changed on the diskette since the last save (an image
    // keeps its changes in memory until then): at the end of each DOS command
    // or program, before a key wait or a diskette change, at restart,
    // power-off and exit. Throws DiskError (a failure writing the drive), the
    // reason told through the host-failure notice. A save is in place at
    // once; its flush to the host's disk is owed until the machine's next
    // wait or diskette change (Flush::Owed).
    void saveChanges();
    // The same, a failure only told: false then.
    bool saveChangesQuietly();

    // Where a failure of the host itself is told (a full host disk, an I/O
    // error, a damaged image): the Mivo sees only the disk error, the user is told why.
    void onHostFailure(std::function<void(const std::string&)> tell) { tellHost_ = std::move(tell); }

    // A diskette drive takes its time (a memory disk has no timing).
    void setTiming(DisketteTiming* timing) { timing_ = timing; }
    bool lightOn() const { return timing_ && timing_->lightOn(); }
    // While the light is on: the drive writes (else it reads).
    bool writing() const { return timing_ && timing_->writing(); }
    // The time of loading a file from byte `from` to its end, and nothing
    // else: no fault is consumed, a missing file or diskette is no error.
    void timeLoading(std::string_view dosPath, std::uintmax_t from);

  private:
    friend class FileWriter;
    friend class FileReader;
    friend class StreamWriter;
    friend class DisketteReplacement;
    // A DOS path as the media sees it: its parts and what it names (nullopt:
    // a bad name, or a directory on the way missing).
    struct Located {
        DosParts parts;
        std::optional<MediaNode> node;
        bool names(NodeKind kind) const { return node && node->kind == kind; }
        bool readOnly() const { return names(NodeKind::File) && (node->attributes & attr::kReadOnly) != 0; }
    };
    // One drive operation, from its start to its end: the media may keep
    // what it reads of the host's folders meanwhile (they nest).
    class Operation;
    Located locate(std::string_view dosPath, FileOp op);
    // The file at dosPath as a change to its entry needs it: there, on a
    // writable diskette, and not read-only (else the DOS error is thrown).
    Located entryToChange(std::string_view dosPath);
    // The media leaves the drive: its changes are saved first.
    void letGo();
    DriveMedia& ready(FileOp op, std::string_view name);
    // Runs a media operation; a MediaFailure becomes the drive's DiskError.
    template <class F>
    auto guarded(FileOp op, std::string_view name, F&& f) -> decltype(f());
    // The room a file may fill when it replaces (or grows) `node`: the free
    // space and the clusters that file holds now, as on the diskette its
    // clusters are freed and written again. nullopt: no limit.
    std::optional<std::uintmax_t> roomReplacing(const Located& at);
    // A new entry needs a free slot in its directory (the root holds 112).
    void checkEntryRoom(const Located& at, FileOp op, std::string_view name);
    // Where a file lies, for the timing only: nothing when the media cannot say.
    FilePlace placeOf(const Located& at);
    FilePlace placeOf(const DosParts& parts);
    // Charges the drive's time for one step of an operation on `name`
    // (`step` is given the timing). The front-end runs meanwhile and may
    // change the diskette: the one the step began on is kept alive until it
    // ends, and a change (taken out, or another put in) then fails the
    // operation as a drive whose diskette went: not ready.
    template <class F>
    void timed(FileOp op, std::string_view name, F&& step);
    [[noreturn]] void fail(int kind, FileOp op, std::string_view name) const;
    // DOS refuses the operation itself (a media error to a program's own
    // error handling).
    [[noreturn]] void refuse(Refusal why, FileOp op, std::string_view name) const;
    [[noreturn]] void failMedia(const MediaFailure& f, FileOp op, std::string_view name) const;
    void checkFault(FileOp op, std::string_view name);

    char letter_;
    FaultQueue* faults_;
    std::shared_ptr<DriveMedia> media_;
    std::optional<std::uintmax_t> capacity_;
    std::function<void(const std::string&)> tellHost_;
    DisketteTiming* timing_ = nullptr;
};

class FileReader {
  public:
    // The next byte, or -1 at the end. Entering each further 128-byte record is a read.
    int get();
    int peek();
    bool atEnd() const { return pos_ >= size_; }
    std::size_t size() const { return size_; }
    // Moves the read position (a seek): the next byte read enters the record
    // that holds it, which is a read unless that record was read already.
    void seek(std::size_t pos) { pos_ = pos < size_ ? pos : size_; }
    // The rest of the file, record by record.
    std::string readAll();
    void close();

  private:
    friend class Drive;
    FileReader(Drive* drive, std::string name, std::string data)
        : drive_(drive), name_(std::move(name)), data_(std::move(data)), size_(data_.size()) {}
    FileReader(Drive* drive, std::string name, std::unique_ptr<MediaRead> parts)
        : drive_(drive),
          name_(std::move(name)),
          size_(static_cast<std::size_t>(parts->size())),
          parts_(std::move(parts)) {}
    void enterRecord();
    bool holds(std::size_t pos) const { return pos >= dataAt_ && pos - dataAt_ < data_.size(); }
    // Reads the part of the file from the record at the read position on.
    void load();
    Drive* drive_;
    std::string name_;
    // The whole file; or, read in parts, the part read last, from `dataAt_`.
    std::string data_;
    std::size_t size_ = 0;
    std::unique_ptr<MediaRead> parts_;
    std::size_t dataAt_ = 0;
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
    FileWriter(Drive* drive, std::string name, DosParts parts, std::unique_ptr<MediaWrite> write,
               std::optional<std::uintmax_t> room)
        : drive_(drive), name_(std::move(name)), parts_(std::move(parts)), write_(std::move(write)), room_(room) {}
    void append(std::string_view bytes, FileOp op);
    void abandon() { write_.reset(); }
    Drive* drive_;
    std::string name_;
    DosParts parts_;
    std::unique_ptr<MediaWrite> write_;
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
    StreamWriter(Drive* drive, std::string name, DosParts parts, std::unique_ptr<MediaStream> stream,
                 std::optional<std::uintmax_t> room)
        : drive_(drive), name_(std::move(name)), parts_(std::move(parts)), stream_(std::move(stream)), room_(room) {}
    Drive* drive_;
    std::string name_;
    DosParts parts_;
    std::unique_ptr<MediaStream> stream_;
    std::optional<std::uintmax_t> room_;
};

}  // namespace mivo
