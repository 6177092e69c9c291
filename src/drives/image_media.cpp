/*
 * Presents a FAT12 image file as DOS media by keeping the whole image in memory and checking the
 * host file each time the image is needed. Reads and changes get it from image(), which compares
 * file status with seen_, then bytes with saved_, and loads again only when both differ. Changes
 * run through change(), which edits image_ and marks it unsaved; saveChanges() puts the bytes on
 * the host once the file is seen to hold saved_ still. The lock in lockFd_ has to follow the file
 * whenever a new inode takes its place. In-memory media skips the host checks, the lock and the
 * saves.
 */
#include "drives/image_media.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "devices/atomic_file.h"
#include "drives/disk_error.h"
#include "drives/disk_image/fat12_geometry.h"
#include "drives/disk_image/image_file.h"

namespace fs = std::filesystem;
namespace di = mivo::disk_image;

namespace mivo {
namespace {

// Attribute bytes pass between the media and image layers unconverted, in find(), list() and
// setAttributes(), so the bits must agree.
static_assert(attr::kReadOnly == di::kAttrReadOnly && attr::kHidden == di::kAttrHidden &&
              attr::kSystem == di::kAttrSystem && attr::kDirectory == di::kAttrDirectory &&
              attr::kArchive == di::kAttrArchive);

constexpr std::size_t kSlotsPerCluster = di::kClusterBytes / di::kEntryBytes;

long sectorOf(std::uint16_t cluster) { return static_cast<long>(di::clusterOffset(cluster) / di::kSectorBytes); }

// Parts A and B give "\A\B"; no parts give "\", the root.
std::string joined(const DosParts& parts) {
    std::string out;
    for (const auto& p : parts) out += "\\" + p;
    return out.empty() ? "\\" : out;
}

// The change time is compared too, since a program can set the modification time back. It also
// moves on a mere chmod, which is why image() compares bytes before it reads the file again.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// An image refuses an operation: the error the drive reports. A full root
// directory is a file that cannot be created, not a full disk.
[[noreturn]] void refused(const di::ImageError& e, const fs::path& file) {
    // Damage is tested first because it alone reports where in the image the trouble is.
    if (di::isDamage(e.code()))
        throw MediaFailure{errkind::Media, "the diskette image " + file.string() +
                                               " is damaged: " + di::describe(e.code()) + " (" + e.where() + ")"};
    if (e.code() == di::ImageErrc::RootFull) throw MediaFailure{errkind::Media, {}};
    if (e.code() == di::ImageErrc::HostIo)
        throw MediaFailure{errkind::DeviceIo, "the host could not read the diskette image " + file.string()};
    throw MediaFailure{di::driveErrorKind(e.code()), {}};
}

// Nothing reaches the image before commit(), so a write dropped without it leaves the DOS file
// alone. The shared pointer keeps the media alive until then, even after the diskette has left its
// drive.
class ImageWrite : public MediaWrite {
  public:
    ImageWrite(std::shared_ptr<ImageMedia> media, DosParts path) : media_(std::move(media)), path_(std::move(path)) {}
    void append(std::string_view bytes) override { content_.append(bytes); }
    void commit() override { media_->writeWhole(path_, content_); }

  private:
    std::shared_ptr<ImageMedia> media_;
    DosParts path_;
    std::string content_;
};

// A stream write: the file is created (or emptied) in the image at once;
// what is written is kept and saved into the image at close.
class ImageStream : public MediaStream {
  public:
    ImageStream(std::shared_ptr<ImageMedia> media, DosParts path, std::string content, std::uintmax_t size)
        : media_(std::move(media)), path_(std::move(path)), content_(std::move(content)), size_(size) {}
    // A destructor must not throw, so a stream dropped without close() is still saved but its
    // failure is lost. Callers that need the error call close() themselves.
    ~ImageStream() override {
        try {
            close();
        } catch (const MediaFailure&) {
            // Left as it was saved last.
        }
    }
    std::uintmax_t size() const override { return size_; }
    void write(std::string_view bytes) override {
        if (closed_) throw MediaFailure{errkind::Media, {}};
        // Cuts off a final 0x1A that stream() left out of size_. Content of 10 bytes ending in
        // 0x1A starts with size_ 9; writing 3 bytes puts them at offsets 9 to 11 and size_ becomes
        // 12. On later writes the two sizes agree and nothing is cut.
        content_.resize(static_cast<std::size_t>(size_));
        content_.append(bytes);
        size_ += bytes.size();
        written_ = true;
    }
    void close() override {
        if (closed_) return;
        // Set before the write, so that when writeWhole() throws, the destructor does not try the
        // same write again.
        closed_ = true;
        if (!written_) return;  // the file is as opening it left it
        media_->writeWhole(path_, content_);
    }

  private:
    std::shared_ptr<ImageMedia> media_;
    DosParts path_;
    std::string content_;
    std::uintmax_t size_;
    bool closed_ = false;
    bool written_ = false;
};

}  // namespace

std::shared_ptr<ImageMedia> ImageMedia::open(const fs::path& file, std::string& error) {
    std::error_code ec;
    // Links are resolved once here, so a later save renames over the real file and not over a link
    // to it.
    fs::path where = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec) where = file;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // O_NONBLOCK keeps the open from waiting on a named pipe, which the regular-file test
        // below then turns away.
        int fd = ::open(where.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = "cannot open diskette image " + file.string() + ": " + std::strerror(errno);
            return nullptr;
        }
        struct stat held {
        }, now{};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            error = file.string() + " is not a diskette image file";
            return nullptr;
        }
        // A flock belongs to the open file and not to the process, so a second open of the same
        // image within this process is refused as well.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int err = errno;
            ::close(fd);
            error = err == EWOULDBLOCK ? "diskette image " + file.string() +
                                             " is in use by another mivo; one mivo at a time can use it"
                                       : "cannot lock diskette image " + file.string() + ": " + std::strerror(err);
            return nullptr;
        }
        // A save of the holder may have put a new file in its place meanwhile:
        // the lock counts only on the file that is there now.
        if (::stat(where.c_str(), &now) == 0 && now.st_ino == held.st_ino && now.st_dev == held.st_dev) {
            // What a save killed half-way left beside it (only names mivo makes).
            if ((held.st_mode & 0222) != 0) removeStaleTemporaries({where});
            // The image is not loaded yet: the first call of image() does that and reports any
            // damage. The constructor is private, so std::make_shared could not reach it.
            return std::shared_ptr<ImageMedia>(new ImageMedia(where, fd));
        }
        ::close(fd);
    }
    error = "diskette image " + file.string() + " keeps changing; it is in use by another program";
    return nullptr;
}

// Unsaved changes are not written here; saveChanges() must run before the last owner lets go. The
// spare copy is dropped while the lock is still held.
ImageMedia::~ImageMedia() {
    spare_.drop();
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::shared_ptr<ImageMedia> ImageMedia::inMemory(di::FatImage start, fs::path file) {
    auto media = std::shared_ptr<ImageMedia>(new ImageMedia(std::move(file), -1));
    // From here on image() returns image_ without testing that it is set, so an in-memory media
    // must always hold an image.
    media->inMemory_ = true;
    media->image_ = std::move(start);
    return media;
}

namespace {

// Removes what a directory holds, as DOS would one entry at a time: files,
// then each directory once it is empty.
void eraseDirectory(di::FatImage& img, const std::string& dir) {
    for (const auto& e : img.list(dir)) {
        // The root is turned into an empty prefix, so entry A becomes "\A" and not "\\A"; below
        // it, "\A" and B give "\A\B".
        std::string path = (dir == "\\" ? "" : dir) + "\\" + e.name;
        if (e.isDirectory()) {
            eraseDirectory(img, path);
            img.removeDirectory(path);
        } else {
            // A format takes read-only files with the rest.
            if (e.attributes & di::kAttrReadOnly)
                img.setAttributes(path, static_cast<std::uint8_t>(e.attributes & ~di::kAttrReadOnly));
            img.removeFile(path);
        }
    }
}

}  // namespace

// Erases a copy, so a failure half-way leaves the drive's own image untouched.
di::FatImage ImageMedia::erasedCopy() {
    di::FatImage copy = image();
    try {
        eraseDirectory(copy, "\\");
    } catch (const di::ImageError& e) {
        refused(e, file_);
    }
    return copy;
}

// The reference lasts only until the image is next read again, which destroys the old one. Fetch
// it anew for each operation.
di::FatImage& ImageMedia::image() {
    if (inMemory_) return *image_;
    struct stat st {};
    bool there = ::stat(file_.c_str(), &st) == 0;
    if (image_ && there && sameFile(st, seen_)) return *image_;
    // Touched but holding the same bytes (its mode flipped, copied over with
    // itself): nothing changed for DOS.
    if (image_ && there && S_ISREG(st.st_mode) && fileHolds(saved_)) {
        // The new status lets the next call pass the quick test above, and it must be set before
        // lockCurrentFile(), which compares the lock's inode with seen_.
        seen_ = st;
        lockCurrentFile();
        return *image_;
    }
    // Tested before the missing-file case, so the loss of DOS's changes is told even when the file
    // has vanished. This call does not return; the next operation then finds the drive not ready.
    if (unsaved_) changedElsewhere();
    if (!there) throw MediaFailure{errkind::NotReady, {}};
    // Emptied before loading, so after a failed load the next operation tries the file again.
    image_.reset();
    try {
        image_ = di::loadImage(file_);
        saved_ = image_->bytes();
        // This status was taken before the load. A write during the load therefore makes the file
        // differ from seen_, and the next call looks again.
        seen_ = st;
        damageTold_.clear();
        lockCurrentFile();
    } catch (const di::ImageError& e) {
        std::string tell = "the diskette image " + file_.string() + " cannot be used: " + di::describe(e.code());
        if (!e.where().empty() && e.where() != file_.string()) tell += " (" + e.where() + ")";
        // Told once for each damaged version of the file, not at every operation.
        if (tell == damageTold_)
            tell.clear();
        else
            damageTold_ = tell;
        // The operation fails each time; only the text is left out on a repeat. A good load clears
        // damageTold_, so the same damage would be told again after it.
        throw MediaFailure{errkind::Media, tell};
    }
    return *image_;
}

bool ImageMedia::fileHolds(const std::string& bytes) const {
    // An empty string means nothing has been read or saved yet, or it was dropped, so there is
    // nothing to match.
    if (bytes.empty()) return false;
    std::string error;
    int fd = openRegularFile(file_, error);
    if (fd < 0) return false;
    // Compared a piece at a time, with nothing kept.
    static thread_local std::array<char, 65536> piece;
    std::size_t at = 0;
    bool same = true;
    for (;;) {
        ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The file matches only if it ends exactly where the bytes do: a shorter file leaves
            // `at` below the size, and a read error counts as different.
            same = n == 0 && at == bytes.size();
            break;
        }
        const auto got = static_cast<std::size_t>(n);
        // The length is tested first, so memcmp never runs past the end of `bytes`. Against 100
        // expected bytes, a first piece of 120 is already a mismatch. `at` never passes the size,
        // so the subtraction cannot wrap.
        if (got > bytes.size() - at || std::memcmp(piece.data(), bytes.data() + at, got) != 0) {
            same = false;
            break;
        }
        at += got;
    }
    ::close(fd);
    return same;
}

void ImageMedia::changedElsewhere() {
    // All three are reset before the throw, so the next operation starts with a plain load and
    // does not report the same loss twice.
    image_.reset();
    saved_.clear();
    unsaved_ = false;
    throw MediaFailure{errkind::Media, "the diskette image " + file_.string() +
                                           " was changed by another program; what DOS wrote to it since it was "
                                           "last saved is dropped, and the diskette is read again as changed"};
}

void ImageMedia::lockCurrentFile() {
    struct stat held {};
    if (lockFd_ >= 0 && ::fstat(lockFd_, &held) == 0 && held.st_dev == seen_.st_dev && held.st_ino == seen_.st_ino)
        return;
    int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    // When the new file cannot be locked the old descriptor is kept and the image stays usable.
    // The old lock is let go only once the new one is held.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = fd;
}

void ImageMedia::check() { image(); }

bool ImageMedia::writeProtected() const {
    if (inMemory_) return false;
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) return false;
    // Goes by the mode bits alone: 0444 is protected, 0644 is not. A missing file counts as
    // unprotected, and the operation that needs it reports the error.
    return (st.st_mode & 0222) == 0;
}

std::optional<MediaNode> ImageMedia::find(const DosParts& path) {
    MediaNode node;
    // The root is answered without loading the image, so it is found even when the file is damaged
    // or gone.
    if (path.empty()) {
        node.kind = NodeKind::Directory;
        return node;
    }
    try {
        auto entry = image().find(joined(path));
        // No such name in an existing directory gives a node as default-made, while a missing
        // directory or an invalid name gives nullopt below.
        if (!entry) return node;
        node.kind = entry->isDirectory()                    ? NodeKind::Directory
                    : (entry->attributes & di::kAttrVolume) ? NodeKind::Other
                                                            : NodeKind::File;
        node.size = entry->size;
        node.attributes = entry->attributes;
        return node;
    } catch (const di::ImageError& e) {
        if (e.code() == di::ImageErrc::PathNotFound || e.code() == di::ImageErrc::InvalidName) return std::nullopt;
        refused(e, file_);
    }
}

std::vector<DosEntry> ImageMedia::list(const DosParts& dir) {
    std::vector<DosEntry> out;
    try {
        for (const auto& e : image().list(joined(dir))) {
            DosEntry d;
            // Some tools store lower-case names; DOS sees every name in upper case.
            d.name = e.name;
            // Only a to z are changed, whatever the host's locale, so bytes above 127 stay as
            // stored.
            for (char& c : d.name)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            d.isDirectory = e.isDirectory();
            d.attributes = e.attributes;
            d.size = d.isDirectory ? 0 : e.size;
            d.date = e.date;
            d.time = e.time;
            out.push_back(d);
        }
    } catch (const di::ImageError& e) {
        if (e.code() == di::ImageErrc::PathNotFound) return out;
        refused(e, file_);
    }
    return out;
}

std::uintmax_t ImageMedia::usedBytes() { return di::kDataBytes - image().freeBytes(); }

void ImageMedia::setVolumeLabel(const std::string& label) {
    change([&](di::FatImage& img) { img.setVolumeLabel(label); });
}

std::string ImageMedia::volumeLabel() {
    try {
        return image().volumeLabel();
    } catch (const di::ImageError& e) {
        refused(e, file_);
    }
}

// The capacity passed in is ignored, since an image has a fixed size of its own.
std::optional<std::uintmax_t> ImageMedia::freeBytes(std::optional<std::uintmax_t>) { return image().freeBytes(); }

// Only the root has a fixed number of slots; a subdirectory can grow by a cluster, so it is
// answered without looking at the image.
bool ImageMedia::roomForEntry(const DosParts& dir) { return !dir.empty() || image().freeRootSlots() > 0; }

std::string ImageMedia::read(const DosParts& path, std::uintmax_t limit) {
    try {
        std::string data = image().readFile(joined(path));
        if (data.size() > limit) throw MediaFailure{errkind::Media, {}};
        return data;
    } catch (const di::ImageError& e) {
        refused(e, file_);
    }
}

std::unique_ptr<MediaWrite> ImageMedia::replace(const DosParts& path) {
    return std::make_unique<ImageWrite>(shared_from_this(), path);
}

std::unique_ptr<MediaStream> ImageMedia::stream(const DosParts& path, bool append) {
    std::string content;
    auto node = find(path);
    bool exists = node && node->kind == NodeKind::File;
    if (append && exists) {
        content = read(path, di::kDataBytes);
    } else {
        writeWhole(path, {});  // created or emptied now, as DOS does
    }
    std::uintmax_t size = content.size();
    // Only one final 0x1A is left out, and only from the size. The content keeps it until the
    // first write, so opening for append and closing again changes nothing.
    if (size > 0 && content.back() == '\x1a') --size;
    return std::make_unique<ImageStream>(shared_from_this(), path, std::move(content), size);
}

template <class Change>
void ImageMedia::change(Change&& apply) {
    // Each change of a FatImage is whole or none: a refused one leaves it as it was.
    di::FatImage& img = image();
    try {
        apply(img);
    } catch (const di::ImageError& e) {
        refused(e, file_);
    }
    // Reached only when the change was accepted, so a refused one never causes a save by itself.
    unsaved_ = true;
    if (leftDrive_) saveChanges();
}

// Changes the image in memory only; the host file follows at the next saveChanges(), which
// change() calls at once if the diskette has left its drive.
void ImageMedia::writeWhole(const DosParts& path, std::string_view content) {
    change([&](di::FatImage& img) { img.writeFile(joined(path), content); });
}

void ImageMedia::removeFile(const DosParts& path) {
    change([&](di::FatImage& img) { img.removeFile(joined(path)); });
}

void ImageMedia::rename(const DosParts& path, const std::string& newName) {
    change([&](di::FatImage& img) { img.rename(joined(path), newName); });
}

void ImageMedia::makeDirectory(const DosParts& path) {
    change([&](di::FatImage& img) { img.makeDirectory(joined(path)); });
}

void ImageMedia::removeDirectory(const DosParts& path) {
    change([&](di::FatImage& img) { img.removeDirectory(joined(path)); });
}

void ImageMedia::setAttributes(const DosParts& path, std::uint8_t attributes) {
    change([&](di::FatImage& img) { img.setAttributes(joined(path), attributes); });
}

void ImageMedia::saveChanges() {
    if (inMemory_ || !unsaved_) return;
    // The file must still hold what DOS's changes were made on: the bytes
    // are compared, since a change within the file system's time resolution
    // leaves its times as they were.
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !fileHolds(saved_)) changedElsewhere();
    const std::string& bytes = image_->bytes();
    const auto mode = static_cast<unsigned>(st.st_mode & 07777);
    // Tries the short way through the spare copy first; false falls through to writing the whole
    // image.
    if (spare_.put(file_, saved_, bytes, mode, lockFd_)) {
        saved();
        return;
    }
    AtomicFile out;
    std::string error;
    // Takes `error` by reference, so the message carries what the failing call just put there.
    auto fail = [&] {
        throw MediaFailure{errkind::Media, "the host could not write the diskette image " + file_.string() + ": " +
                                               error + "; the image file is as it was"};
    };
    if (!out.open(file_, error, mode) || !out.write(bytes, error)) fail();
    // The new file is locked before it takes the old one's place, so the
    // image is never free for another mivo in between.
    int lock = ::fcntl(out.fd(), F_DUPFD_CLOEXEC, 0);
    if (lock >= 0) ::flock(lock, LOCK_EX | LOCK_NB);
    if (!out.commit(error, CommitTo::RegularFileOnly, Flush::Owed)) {
        if (lock >= 0) ::close(lock);
        fail();
    }
    // The duplicate shares its lock with the descriptor AtomicFile opened, so the lock lasts after
    // that one closes. The old descriptor is given up only now, because until the commit it
    // guarded the file in place.
    if (lock >= 0) {
        ::close(lockFd_);
        lockFd_ = lock;
    }
    saved();
    // The next save writes only what changed, through a copy (not for a
    // diskette out of its drive, which no one saves any more).
    if (!leftDrive_) spare_.make(file_, bytes, mode);
}

void ImageMedia::saved() {
    saved_ = image_->bytes();
    unsaved_ = false;
    // Taken after the new file is in place, so the next image() does not mistake this save for a
    // change from outside. If it fails, a blank status makes the next call look at the file again.
    if (::stat(file_.c_str(), &seen_) != 0) seen_ = {};
}

// Does not save what is pending: that goes out with the next saveChanges().
void ImageMedia::leftDrive() {
    leftDrive_ = true;
    spare_.drop();
}

void ImageMedia::replaceWith(const di::FatImage& next) {
    if (inMemory_) {
        image_ = next;
        return;
    }
    // Earlier changes are saved first so that `old` matches the file and can be put back. The
    // image() call then loads the file if needed, and throws before anything is replaced if it
    // cannot be used.
    saveChanges();
    image();
    di::FatImage old = std::move(*image_);
    image_ = next;
    unsaved_ = true;
    try {
        saveChanges();
    } catch (const MediaFailure&) {
        // Still unsaved means the write failed with the file as it was, so the old image is put
        // back. If changedElsewhere() ran, unsaved_ is already false and image_ must stay empty to
        // be read again.
        if (unsaved_) {
            image_ = std::move(old);
            unsaved_ = false;
        }
        throw;
    }
}

std::string ImageMedia::identity(const DosParts& path) {
    // The prefix keeps a file on an in-memory copy distinct from the same path on the image file
    // it is named after.
    return (inMemory_ ? "(in memory) " : "") + file_.string() + "|" + joined(path);
}

FilePlace ImageMedia::placeOf(const DosParts& path) {
    FilePlace place;
    try {
        auto p = image().placeOf(joined(path));
        if (!p) return place;
        place.entry = static_cast<long>(p->slot);
        // An entry with no data has no cluster number in the valid range, so firstSector keeps its
        // default.
        if (p->cluster >= di::kFirstCluster) place.firstSector = sectorOf(p->cluster);
        if (!p->directory.empty()) {
            // A new entry past the last cluster goes where the directory grows: said as its last sector.
            std::size_t slot = std::min(p->slot, p->directory.size() * kSlotsPerCluster - 1);
            // With 512-byte sectors, 32-byte entries and two sectors to a cluster, slot 50 is in
            // the second cluster at remainder 18; 18 * 32 / 512 is 1, its second sector. In a
            // chain of two clusters, slot 64 is first held to 63, the last sector.
            place.entrySector = sectorOf(p->directory[slot / kSlotsPerCluster]) +
                                static_cast<long>(slot % kSlotsPerCluster * di::kEntryBytes / di::kSectorBytes);
        }
    } catch (const di::ImageError&) {
        // A damaged image has no places: the drive reports the damage elsewhere.
    }
    return place;
}

std::vector<long> ImageMedia::directorySectors(const DosParts& dir) {
    try {
        auto extent = image().directoryExtent(joined(dir));
        if (!extent) return {};
        // Lists sectors in chain order, which need not be rising: clusters 9 then 5 give the
        // sectors of 9 first.
        std::vector<long> chain;
        for (std::uint16_t c : extent->clusters)
            for (std::size_t s = 0; s < di::kSectorsPerCluster; ++s)
                chain.push_back(sectorOf(c) + static_cast<long>(s));
        return searchedSectors(chain, static_cast<long>(extent->slotsBeforeEnd));
    } catch (const di::ImageError&) {
        return {};  // a damaged image is reported by the operation itself
    }
}

long ImageMedia::rootEntryCount() {
    try {
        // Only ImageError is caught here, as in placeOf() and directorySectors(). A MediaFailure
        // from image(), such as for a missing file, still reaches the caller.
        return static_cast<long>(image().list("\\").size());
    } catch (const di::ImageError&) {
        return 0;
    }
}

}  // namespace mivo
