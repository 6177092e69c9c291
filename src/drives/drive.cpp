/*
 * Carries out DOS file operations on the media mounted in a drive and reports failures as
 * DiskError. An operation typically opens an Operation, consumes a queued fault, resolves the path
 * through locate, checks protection and room, charges diskette time and calls the media through
 * guarded. The diskette may change while time is charged, so removals, renames and commits are
 * charged first and fail if the media is no longer the same. The readers and writers handed out
 * keep a pointer to their Drive, which must outlive them, and go back to it for faults and errors.
 */
#include "drives/drive.h"

#include <sys/stat.h>

#include <algorithm>

#include "devices/atomic_file.h"
#include "drives/dos_name.h"
#include "drives/folder_media.h"
#include "drives/folder_swap.h"
#include "drives/image_media.h"

namespace fs = std::filesystem;

namespace mivo {
namespace {

// Rounds up to whole clusters, since a file takes up its last cluster entirely: 0 stays 0, and 1
// byte counts as kClusterSize.
std::uintmax_t clusters(std::uintmax_t bytes) { return (bytes + kClusterSize - 1) / kClusterSize * kClusterSize; }

// An empty path counts as the root too. Callers need this test because splitDosPath returns false
// for a path without components.
bool isRoot(std::string_view dosPath) { return dosPath.find_first_not_of("\\/") == std::string_view::npos; }

}  // namespace

// Holds its own reference to the media, so operationEnds reaches the same object that heard
// operationBegins, even when the diskette is changed in between. It also keeps alive the
// DriveMedia references that methods hold across timed steps.
class Drive::Operation {
  public:
    explicit Operation(const Drive& drive) : media_(drive.media_) {
        if (media_) media_->operationBegins();
    }
    ~Operation() {
        if (media_) media_->operationEnds();
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

  private:
    std::shared_ptr<DriveMedia> media_;
};

// The order matters: changes are saved while the media is still in the drive, then it is told that
// it left, then the owed flushes are done. A failed save does not stop the media from leaving.
void Drive::letGo() {
    if (!media_) return;
    saveChangesQuietly();
    media_->leftDrive();
    // A diskette leaves the drive with all that was written to it on the disk.
    if (std::string failed = flushOwedReplacements(); !failed.empty() && tellHost_) tellHost_(failed);
}

void Drive::saveChanges() {
    if (!media_) return;
    guarded(FileOp::Close, "", [&] { media_->saveChanges(); });
}

// The failure has already passed through failMedia, which tells the host's reason if there is one,
// so only the result is left to return.
bool Drive::saveChangesQuietly() {
    try {
        saveChanges();
        return true;
    } catch (const DiskError&) {
        return false;
    }
}

// The old media is let go before the new folder is touched, and an interrupted replacement is
// recovered before FolderMedia is built on that folder. Without a capacity the drive sets no limit
// on room.
void Drive::mount(const fs::path& folder, std::optional<std::uintmax_t> capacity) {
    letGo();
    recoverDisketteReplacement(folder);
    media_ = std::make_shared<FolderMedia>(folder);
    capacity_ = capacity;
    if (timing_) timing_->diskChanged();
}

bool Drive::mountImage(const fs::path& file, std::string& error) {
    std::error_code ec;
    // If the paths cannot be compared, ec takes the error and the result is false, so the file is
    // opened as a different image.
    bool same = media_ && media_->isImage() && fs::equivalent(media_->location(), file, ec);
    // The same image again keeps its lock; another one is taken before the old one is let go.
    if (!same) {
        auto image = ImageMedia::open(file, error);
        // The drive has not been touched yet: after a failed open the old diskette stays mounted
        // with its capacity.
        if (!image) return false;
        letGo();
        media_ = std::move(image);
    }
    capacity_ = kDisketteCapacity;
    if (timing_) timing_->diskChanged();
    return true;
}

bool Drive::insertDiskette(const fs::path& media, std::string& error) {
    std::error_code ec;
    // Whatever is not a regular file, a path that does not exist included, goes to mount as a
    // folder.
    if (fs::is_regular_file(media, ec)) return mountImage(media, error);
    mount(media, kDisketteCapacity);
    return true;
}

void Drive::eject() {
    letGo();
    media_.reset();
    capacity_.reset();
    if (timing_) timing_->diskChanged();
}

std::optional<fs::path> Drive::mediaPath() const {
    if (!media_) return std::nullopt;
    return media_->location();
}

void Drive::fail(int kind, FileOp op, std::string_view name) const {
    throw DiskError{kind, op, letter_, std::string(name)};
}

// The error kind is the general media error; the Refusal carried with it tells the actual reason.
void Drive::refuse(Refusal why, FileOp op, std::string_view name) const {
    throw DiskError{errkind::Media, op, letter_, std::string(name), why};
}

// The host is told before the throw, and only when the failure carries a text. Failures without
// one remain plain DOS errors.
void Drive::failMedia(const MediaFailure& f, FileOp op, std::string_view name) const {
    if (!f.tell.empty() && tellHost_) tellHost_(std::string("drive ") + letter_ + ": " + f.tell);
    fail(f.kind, op, name);
}

// Only MediaFailure is translated here. The catch branch needs no return value, because failMedia
// does not return.
template <class F>
auto Drive::guarded(FileOp op, std::string_view name, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const MediaFailure& failure) {
        failMedia(failure, op, name);
    }
}

template <class F>
void Drive::timed(FileOp op, std::string_view name, F&& step) {
    if (!timing_) return;
    // Holding the old media also makes the comparison below reliable: as long as it lives, a newly
    // mounted one cannot be created at the same address.
    std::shared_ptr<DriveMedia> began = media_;
    step(*timing_);
    if (media_ != began) fail(errkind::NotReady, op, name);
}

// consume takes the fault out of the queue, so callers must ask once per DOS operation and at the
// point where that operation would fail.
void Drive::checkFault(FileOp op, std::string_view name) {
    if (!faults_) return;
    if (auto kind = faults_->consume(letter_, op)) fail(*kind, op, name);
}

DriveMedia& Drive::ready(FileOp op, std::string_view name) {
    if (!media_) fail(errkind::NotReady, op, name);
    guarded(op, name, [&] { media_->check(); });
    return *media_;
}

bool Drive::writeProtected() const { return media_ && media_->writeProtected(); }

// Resolves a path and charges for the directory searches on the way. The root search is charged
// before the name is even split, so a malformed name costs that time too and comes back without a
// node. Callers keep an Operation open, which holds the media referenced here.
Drive::Located Drive::locate(std::string_view dosPath, FileOp op) {
    DriveMedia& media = ready(op, dosPath);
    timed(op, dosPath,
          [&](DisketteTiming& t) { t.searchDirectory(guarded(op, dosPath, [&] { return media.rootEntryCount(); })); });
    Located at;
    if (!splitDosPath(dosPath, at.parts)) return at;
    // Then each subdirectory on the way, as far as there is one.
    for (std::size_t depth = 1; timing_ && depth < at.parts.size(); ++depth) {
        DosParts dir(at.parts.begin(), at.parts.begin() + static_cast<std::ptrdiff_t>(depth));
        std::vector<long> sectors = guarded(op, dosPath, [&] { return media.directorySectors(dir); });
        if (sectors.empty()) break;
        timed(op, dosPath, [&](DisketteTiming& t) { t.searchDirectory(sectors); });
    }
    at.node = guarded(op, dosPath, [&] { return media.find(at.parts); });
    return at;
}

FilePlace Drive::placeOf(const Located& at) { return placeOf(at.parts); }

FilePlace Drive::placeOf(const DosParts& parts) {
    if (!media_) return {};
    try {
        return media_->placeOf(parts);
    } catch (const MediaFailure&) {
        return {};  // only the timing asks: the operation itself reports what is wrong
    }
}

// Example: with 3 clusters free and an old file of one and a half clusters, the new file may fill
// 3 + 2 = 5. The old size is rounded up because its partly used cluster is freed as well.
std::optional<std::uintmax_t> Drive::roomReplacing(const Located& at) {
    if (!capacity_) return std::nullopt;
    std::uintmax_t room = freeBytes().value_or(0);
    if (at.names(NodeKind::File)) room += clusters(at.node->size);
    return room;
}

void Drive::checkEntryRoom(const Located& at, FileOp op, std::string_view name) {
    if (!at.names(NodeKind::Missing)) return;
    // A node is set only after splitDosPath found at least one part, so there is a last part to
    // drop. Names that exist already have their entry and returned above.
    DosParts dir(at.parts.begin(), at.parts.end() - 1);
    if (!guarded(op, name, [&] { return media_->roomForEntry(dir); })) refuse(Refusal::NoRoomForEntry, op, name);
}

bool Drive::exists(std::string_view dosPath) {
    const Operation operation(*this);
    return locate(dosPath, FileOp::Other).names(NodeKind::File);
}

bool Drive::isDirectory(std::string_view dosPath) {
    const Operation operation(*this);
    // The root has no parts and so no node from locate; it is answered here once the media proves
    // ready.
    if (isRoot(dosPath)) {
        ready(FileOp::Other, dosPath);
        return true;
    }
    return locate(dosPath, FileOp::Other).names(NodeKind::Directory);
}

std::vector<DosEntry> Drive::list(std::string_view dosDir) {
    const Operation operation(*this);
    DriveMedia& media = ready(FileOp::Other, dosDir);
    DosParts dir;
    if (!isRoot(dosDir)) {
        Located at = locate(dosDir, FileOp::Other);
        if (!at.names(NodeKind::Directory)) fail(errkind::FileNotFound, FileOp::Other, dosDir);
        dir = at.parts;
        // locate charged only for the directories above this one, so reading its own sectors is
        // charged here.
        timed(FileOp::Other, dosDir, [&](DisketteTiming& t) {
            t.searchDirectory(guarded(FileOp::Other, dosDir, [&] { return media.directorySectors(dir); }));
        });
    } else {
        timed(FileOp::Other, dosDir, [&](DisketteTiming& t) {
            t.searchDirectory(guarded(FileOp::Other, dosDir, [&] { return media.rootEntryCount(); }));
        });
    }
    return guarded(FileOp::Other, dosDir, [&] { return media.list(dir); });
}

std::uintmax_t Drive::usedBytes() {
    const Operation operation(*this);
    DriveMedia& media = ready(FileOp::Other, "");
    return guarded(FileOp::Other, "", [&] { return media.usedBytes(); });
}

std::string Drive::volumeLabel() {
    DriveMedia& media = ready(FileOp::Other, "");
    return guarded(FileOp::Other, "", [&] { return media.volumeLabel(); });
}

void Drive::setVolumeLabel(const std::string& label) {
    DriveMedia& media = ready(FileOp::WriteOpen, "");
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, "");
    guarded(FileOp::WriteOpen, "", [&] { media.setVolumeLabel(label); });
}

std::optional<std::uintmax_t> Drive::freeBytes() {
    const Operation operation(*this);
    DriveMedia& media = ready(FileOp::Other, "");
    return guarded(FileOp::Other, "", [&] { return media.freeBytes(capacity_); });
}

FileReader Drive::openRead(std::string_view dosPath) {
    const Operation operation(*this);
    // Taken before the lookup, so a queued fault wins over a missing file.
    checkFault(FileOp::ReadOpen, dosPath);
    Located at = locate(dosPath, FileOp::ReadOpen);
    if (!at.names(NodeKind::File)) fail(errkind::FileNotFound, FileOp::ReadOpen, dosPath);
    // No more than the disk can hold is read.
    std::string data =
        guarded(FileOp::ReadOpen, dosPath, [&] { return media_->read(at.parts, capacity_.value_or(kHostFileLimit)); });
    // The contents are already in memory, but a diskette changed during this step still fails the
    // open and drops them.
    timed(FileOp::ReadOpen, dosPath, [&](DisketteTiming& t) { t.readFile(placeOf(at), 0, data.size()); });
    return FileReader(this, std::string(dosPath), std::move(data));
}

FileReader Drive::openReadInParts(std::string_view dosPath) {
    const Operation operation(*this);
    checkFault(FileOp::ReadOpen, dosPath);
    Located at = locate(dosPath, FileOp::ReadOpen);
    if (!at.names(NodeKind::File)) fail(errkind::FileNotFound, FileOp::ReadOpen, dosPath);
    auto parts = guarded(FileOp::ReadOpen, dosPath,
                         [&] { return media_->openRead(at.parts, capacity_.value_or(kHostFileLimit)); });
    // The time for the whole file is charged at opening; FileReader::load adds none later.
    if (timing_) timing_->readFile(placeOf(at), 0, parts->size());
    return FileReader(this, std::string(dosPath), std::move(parts));
}

FileWriter Drive::openWrite(std::string_view dosPath) {
    const Operation operation(*this);
    checkFault(FileOp::WriteOpen, dosPath);
    Located at = locate(dosPath, FileOp::WriteOpen);
    if (!at.node) fail(errkind::FileNotFound, FileOp::WriteOpen, dosPath);
    if (at.names(NodeKind::Directory)) refuse(Refusal::AccessDenied, FileOp::WriteOpen, dosPath);
    // A name held by what DOS does not see (a host link, FIFO or device) is
    // never replaced: the file cannot be created.
    if (at.names(NodeKind::Other)) fail(errkind::FileNotFound, FileOp::WriteOpen, dosPath);
    // The order of the checks decides which error DOS sees: a read-only file on a protected
    // diskette reports the write protection.
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    if (at.readOnly()) refuse(Refusal::AccessDenied, FileOp::WriteOpen, dosPath);
    checkEntryRoom(at, FileOp::WriteOpen, dosPath);
    // On the diskette a rewrite frees the old file's clusters and writes them
    // again; the media still writes the new copy beside the old and swaps.
    std::optional<std::uintmax_t> room = roomReplacing(at);
    // At least one free cluster is asked for, even if nothing is written later. The room is
    // measured once here, and the writer compares its growing size with this figure.
    if (room && *room < kClusterSize) fail(errkind::DiskFull, FileOp::WriteOpen, dosPath);
    auto write = guarded(FileOp::WriteOpen, dosPath, [&] { return media_->replace(at.parts); });
    return FileWriter(this, std::string(dosPath), at.parts, std::move(write), room);
}

StreamWriter Drive::openStream(std::string_view dosPath, bool append) {
    const Operation operation(*this);
    checkFault(FileOp::WriteOpen, dosPath);
    Located at = locate(dosPath, FileOp::WriteOpen);
    if (!at.node) fail(errkind::FileNotFound, FileOp::WriteOpen, dosPath);
    // Only a missing name or a plain file can be streamed to; directories and other nodes are
    // refused alike.
    if (!at.names(NodeKind::Missing) && !at.names(NodeKind::File))
        refuse(Refusal::AccessDenied, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    if (at.readOnly()) refuse(Refusal::AccessDenied, FileOp::WriteOpen, dosPath);
    std::optional<std::uintmax_t> room = roomReplacing(at);
    // A new file needs a directory entry and its first cluster.
    if (at.names(NodeKind::Missing)) {
        if (room && *room < kClusterSize) fail(errkind::DiskFull, FileOp::WriteOpen, dosPath);
        checkEntryRoom(at, FileOp::WriteOpen, dosPath);
    }
    auto stream = guarded(FileOp::WriteOpen, dosPath, [&] { return media_->stream(at.parts, append); });
    return StreamWriter(this, std::string(dosPath), at.parts, std::move(stream), room);
}

Drive::Located Drive::entryToChange(std::string_view dosPath) {
    checkFault(FileOp::WriteOpen, dosPath);
    Located at = locate(dosPath, FileOp::WriteOpen);
    if (!at.names(NodeKind::File)) fail(errkind::FileNotFound, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    if (at.readOnly()) refuse(Refusal::AccessDenied, FileOp::WriteOpen, dosPath);
    return at;
}

void Drive::remove(std::string_view dosPath) {
    const Operation operation(*this);
    Located at = entryToChange(dosPath);
    // Charged while the file still exists, so placeOf can find it, and before the removal, so a
    // diskette changed meanwhile ends the operation with nothing removed.
    timed(FileOp::WriteOpen, dosPath, [&](DisketteTiming& t) { t.updateDirectory(placeOf(at)); });
    guarded(FileOp::WriteOpen, dosPath, [&] { media_->removeFile(at.parts); });
}

void Drive::rename(std::string_view dosPath, const std::string& newName) {
    const Operation operation(*this);
    Located at = entryToChange(dosPath);
    // Only the entry changes: one directory sector is written back.
    timed(FileOp::WriteOpen, dosPath, [&](DisketteTiming& t) { t.updateDirectory(placeOf(at)); });
    guarded(FileOp::WriteOpen, dosPath, [&] { media_->rename(at.parts, newName); });
}

void Drive::makeDirectory(std::string_view dosPath) {
    const Operation operation(*this);
    checkFault(FileOp::WriteOpen, dosPath);
    Located at = locate(dosPath, FileOp::WriteOpen);
    if (!at.names(NodeKind::Missing)) fail(errkind::Media, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    // A directory needs a cluster of its own besides its entry. Without a capacity there is no
    // limit to test.
    if (capacity_ && freeBytes().value_or(0) < kClusterSize) fail(errkind::DiskFull, FileOp::WriteOpen, dosPath);
    checkEntryRoom(at, FileOp::WriteOpen, dosPath);
    timed(FileOp::WriteOpen, dosPath, [&](DisketteTiming& t) { t.updateDirectory(placeOf(at)); });
    guarded(FileOp::WriteOpen, dosPath, [&] { media_->makeDirectory(at.parts); });
}

void Drive::removeDirectory(std::string_view dosPath) {
    const Operation operation(*this);
    Located at = locate(dosPath, FileOp::WriteOpen);
    // The root has no parts and ends here as well, with the same media error as a missing name or
    // a file.
    if (at.parts.empty() || !at.names(NodeKind::Directory)) fail(errkind::Media, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    guarded(FileOp::WriteOpen, dosPath, [&] { media_->removeDirectory(at.parts); });
}

void Drive::setAttributes(std::string_view dosPath, std::uint8_t attributes) {
    const Operation operation(*this);
    DriveMedia& media = ready(FileOp::WriteOpen, dosPath);
    DosParts parts;
    if (!splitDosPath(dosPath, parts) || parts.empty()) fail(errkind::FileNotFound, FileOp::WriteOpen, dosPath);
    // Asks the media directly instead of going through locate, which would charge time for
    // directory searches.
    auto node = guarded(FileOp::WriteOpen, dosPath, [&] { return media.find(parts); });
    if (!node || node->kind == NodeKind::Missing) fail(errkind::FileNotFound, FileOp::WriteOpen, dosPath);
    if (writeProtected()) fail(errkind::WriteProtected, FileOp::WriteOpen, dosPath);
    guarded(FileOp::WriteOpen, dosPath, [&] { media.setAttributes(parts, attributes); });
}

// Quiet for the caller only: the lookup still takes diskette time, and a host failure is still
// told through failMedia. The limit is the host's, not the diskette's capacity.
std::optional<std::string> Drive::readQuietly(std::string_view dosPath) {
    const Operation operation(*this);
    try {
        Located at = locate(dosPath, FileOp::Other);
        if (!at.names(NodeKind::File)) return std::nullopt;
        return guarded(FileOp::Other, dosPath, [&] { return media_->read(at.parts, kHostFileLimit); });
    } catch (const DiskError&) {
        return std::nullopt;
    }
}

std::optional<std::string> Drive::fileIdentity(std::string_view dosPath) {
    const Operation operation(*this);
    try {
        Located at = locate(dosPath, FileOp::Other);
        // Directories and other existing nodes pass too, not just files.
        if (!at.node || at.names(NodeKind::Missing)) return std::nullopt;
        return guarded(FileOp::Other, dosPath, [&] { return media_->identity(at.parts); });
    } catch (const DiskError&) {
        return std::nullopt;
    }
}

void Drive::timeLoading(std::string_view dosPath, std::uintmax_t from) {
    const Operation operation(*this);
    if (!timing_ || !media_) return;
    try {
        Located at = locate(dosPath, FileOp::Other);
        std::uintmax_t size = at.names(NodeKind::File) ? at.node->size : 0;
        // The test also keeps the unsigned difference from wrapping. A file of 1000 bytes loaded
        // from 128 is charged for 872; from 1000 on no file read is charged.
        if (size > from)
            timed(FileOp::Other, dosPath, [&](DisketteTiming& t) { t.readFile(placeOf(at), from, size - from); });
    } catch (const DiskError&) {
        // No diskette, or not a DOS one: there is nothing to read.
    }
}

// ---- FileReader

void FileReader::enterRecord() {
    // recordsRead_ starts at 1, so the first record consumes no read fault. Position 127 is record
    // 0 and passes; position 128 is record 1, consumes one and sets the count to 2. Seeking back
    // costs nothing, and a seek ahead counts the skipped records as read. If the fault throws, the
    // count stays, so a retry is a read again.
    std::size_t record = pos_ / 128;
    if (record >= recordsRead_) {
        drive_->checkFault(FileOp::Read, name_);
        recordsRead_ = record + 1;
    }
}

void FileReader::load() {
    // A few pages from the record that holds the read position.
    constexpr std::size_t kPart = 4096;
    // Rounded down to a record start: position 300 loads from 256. A failed read leaves data_ and
    // dataAt_ as they were, so the two still belong together.
    std::size_t from = pos_ / 128 * 128;
    try {
        data_ = parts_->read(from, kPart);
    } catch (const MediaFailure& f) {
        drive_->failMedia(f, FileOp::Read, name_);
    }
    dataAt_ = from;
}

int FileReader::peek() {
    if (pos_ >= size_) return -1;
    enterRecord();
    // parts_ is null when the whole file was read at opening, and then there is nothing to load.
    if (!holds(pos_) && parts_) load();
    // A file read in parts may have become shorter since it was opened.
    if (!holds(pos_)) return -1;
    // The cast keeps a byte of 255 apart from the -1 that means the end.
    return static_cast<unsigned char>(data_[pos_ - dataAt_]);
}

int FileReader::get() {
    int c = peek();
    if (c >= 0) ++pos_;
    return c;
}

std::string FileReader::readAll() {
    std::string out;
    while (!atEnd()) {
        enterRecord();
        if (!holds(pos_) && parts_) load();
        if (!holds(pos_)) break;
        // Stops at the nearest of file end, record end and end of the loaded part, so enterRecord
        // runs for each record: a file of 300 bytes goes out as 128, 128 and 44. As the part holds
        // pos_, each round moves forward.
        std::size_t recordEnd = std::min({size_, (pos_ / 128 + 1) * 128, dataAt_ + data_.size()});
        out.append(data_, pos_ - dataAt_, recordEnd - pos_);
        pos_ = recordEnd;
    }
    return out;
}

void FileReader::close() { drive_->checkFault(FileOp::Close, name_); }

// ---- FileWriter

FileWriter::FileWriter(FileWriter&& o) noexcept = default;

// Only close() commits, so a writer destroyed before that never commits its new contents.
FileWriter::~FileWriter() = default;

void FileWriter::append(std::string_view bytes, FileOp op) {
    // Empty after abandon() or a finished close(), so a writer that failed once keeps failing
    // here.
    if (!write_) drive_->fail(errkind::Media, op, name_);
    // Compares whole clusters for the file's total size, not for this piece: bytes that still fit
    // in the last cluster take no more room.
    if (room_ && clusters(written_ + bytes.size()) > *room_) {
        abandon();
        drive_->fail(errkind::DiskFull, op, name_);
    }
    try {
        write_->append(bytes);
    } catch (const MediaFailure& f) {
        abandon();
        drive_->failMedia(f, op, name_);
    }
    written_ += bytes.size();
}

void FileWriter::write(std::string_view bytes) {
    // The fault is consumed by hand instead of through checkFault, because the write must be
    // abandoned before the error is thrown.
    if (drive_->faults_) {
        if (auto kind = drive_->faults_->consume(drive_->letter_, FileOp::Write)) {
            abandon();
            drive_->fail(*kind, FileOp::Write, name_);
        }
    }
    append(bytes, FileOp::Write);
}

std::uintmax_t FileWriter::close(std::string_view trailer) {
    const Drive::Operation operation(*drive_);
    if (drive_->faults_) {
        if (auto kind = drive_->faults_->consume(drive_->letter_, FileOp::Close)) {
            abandon();
            drive_->fail(*kind, FileOp::Close, name_);
        }
    }
    // Called for an empty trailer too, as it also reports a writer that was already closed or
    // abandoned.
    append(trailer, FileOp::Close);
    // The sectors reach the diskette before the new file replaces the old.
    if (drive_->media_)
        drive_->timed(FileOp::Close, name_, [&](DisketteTiming& t) { t.writeFile(drive_->placeOf(parts_), written_); });
    // Taken out before the commit, so whatever its outcome a second close fails instead of
    // committing again.
    auto write = std::move(write_);
    try {
        write->commit();  // the replacement hook is heard there, once the new file is in place
    } catch (const MediaFailure& f) {
        drive_->failMedia(f, FileOp::Close, name_);
    }
    return written_;
}

// ---- StreamWriter

StreamWriter::StreamWriter(StreamWriter&& o) noexcept = default;

StreamWriter::~StreamWriter() = default;

void StreamWriter::write(std::string_view bytes) {
    if (!stream_) drive_->fail(errkind::Media, FileOp::Write, name_);
    drive_->checkFault(FileOp::Write, name_);
    // Unlike FileWriter, a refused write leaves the stream open: a shorter one may still fit, and
    // close() can still finish the file.
    if (room_ && clusters(stream_->size() + bytes.size()) > *room_)
        drive_->fail(errkind::DiskFull, FileOp::Write, name_);
    try {
        stream_->write(bytes);
    } catch (const MediaFailure& f) {
        drive_->failMedia(f, FileOp::Write, name_);
    }
}

void StreamWriter::close() {
    const Drive::Operation operation(*drive_);
    // A second close does nothing, where FileWriter reports an error.
    if (!stream_) return;
    // The buffered output and the directory entry reach the diskette.
    if (drive_->media_)
        drive_->timed(FileOp::Close, name_,
                      [&](DisketteTiming& t) { t.writeFile(drive_->placeOf(parts_), stream_->size()); });
    auto stream = std::move(stream_);
    bool closed = true;
    // The failure is kept rather than thrown at once, so the stream is destroyed and the close
    // fault consumed in either case. A queued fault is reported ahead of it.
    MediaFailure failure{errkind::Media, {}};
    try {
        stream->close();
    } catch (const MediaFailure& f) {
        closed = false;
        failure = f;
    }
    stream.reset();
    drive_->checkFault(FileOp::Close, name_);
    if (!closed) drive_->failMedia(failure, FileOp::Close, name_);
}

}  // namespace mivo
