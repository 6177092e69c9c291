// A drive's media that is a 360 KB FAT12 diskette image file. The image is
// read and checked whole when it changes on the host. DOS's changes are kept
// in memory and saved whole when the drive is told to save (saveChanges: at
// the end of each DOS command or program, before a key wait or a diskette
// change, at restart, power-off and exit): the new image is written beside
// the old one and renamed over it, keeping its mode (its flush to the disk
// owed until the machine's next wait: Flush::Owed); where the host can, later
// saves write only the sectors that changed, through a copy kept beside it
// (ImageSpare). Before each save the
// file must still hold what was read or saved last; a change another program
// made is never written over: DOS's unsaved changes are dropped instead and
// the image is read again, as a changed diskette.
// The file is locked (flock) while it is in the drive, so a second mivo
// cannot use it at the same time.
//
// A replacement of the whole diskette (DISKCOPY, FORMAT) is built on an image
// held only in memory (inMemory), then saved over the file once (replaceWith).
#pragma once
#include <sys/stat.h>

#include <memory>

#include "drives/disk_image/fat_image.h"
#include "drives/drive_media.h"
#include "drives/image_spare.h"

namespace mivo {

class ImageMedia : public DriveMedia, public std::enable_shared_from_this<ImageMedia> {
  public:
    // Takes the image file: nullptr with `error` when another process has it
    // or it cannot be opened. A damaged image is taken; using it is the error.
    static std::shared_ptr<ImageMedia> open(const std::filesystem::path& file, std::string& error);
    ~ImageMedia() override;
    ImageMedia(const ImageMedia&) = delete;
    ImageMedia& operator=(const ImageMedia&) = delete;

    const std::filesystem::path& location() const override { return file_; }
    bool isImage() const override { return true; }
    void check() override;
    bool writeProtected() const override;

    std::optional<MediaNode> find(const DosParts& path) override;
    std::vector<DosEntry> list(const DosParts& dir) override;
    std::uintmax_t usedBytes() override;
    std::string volumeLabel() override;
    void setVolumeLabel(const std::string& label) override;
    std::optional<std::uintmax_t> freeBytes(std::optional<std::uintmax_t> capacity) override;
    bool roomForEntry(const DosParts& dir) override;

    std::string read(const DosParts& path, std::uintmax_t limit) override;
    std::unique_ptr<MediaWrite> replace(const DosParts& path) override;
    std::unique_ptr<MediaStream> stream(const DosParts& path, bool append) override;
    void removeFile(const DosParts& path) override;
    void rename(const DosParts& path, const std::string& newName) override;
    void makeDirectory(const DosParts& path) override;
    void removeDirectory(const DosParts& path) override;
    void setAttributes(const DosParts& path, std::uint8_t attributes) override;
    void saveChanges() override;
    void leftDrive() override;

    std::string identity(const DosParts& path) override;
    FilePlace placeOf(const DosParts& path) override;
    long rootEntryCount() override;
    std::vector<long> directorySectors(const DosParts& dir) override;

    // Writes a whole file into the image and saves it (a whole-file write's close).
    void writeWhole(const DosParts& path, std::string_view content);

    // The image as it is now with every file and directory DOS sees removed
    // (its boot sector and volume label stay). Throws MediaFailure when the
    // image cannot be used.
    disk_image::FatImage erasedCopy();
    // An image that lives only in memory, starting as `start`: its changes are
    // kept there and no file is written. `file` names it in messages.
    static std::shared_ptr<ImageMedia> inMemory(disk_image::FatImage start, std::filesystem::path file);
    // The image in memory (of an inMemory media: what it has become).
    const disk_image::FatImage& current() { return image(); }
    // Saves `next` over the file whole, in one replacement (changes not yet
    // saved are saved first). Throws MediaFailure; the file is then as it was.
    void replaceWith(const disk_image::FatImage& next);

  private:
    ImageMedia(std::filesystem::path file, int lockFd) : file_(std::move(file)), lockFd_(lockFd) {}
    // The image as the file holds it now: read again when the file changed.
    disk_image::FatImage& image();
    // Runs a change on the image in memory (saved at the next save, or at
    // once when the image has left its drive); a refused change leaves the
    // image as it was.
    template <class Change>
    void change(Change&& apply);
    // The image in memory is what the file holds now.
    void saved();
    // Whether the file holds exactly `bytes` now.
    bool fileHolds(const std::string& bytes) const;
    // Another program changed the file while DOS had changes of its own not
    // yet saved: those are dropped, the image is read again at the next
    // operation, and the failure says so.
    [[noreturn]] void changedElsewhere();
    // The lock follows the file when another program put a new one in its place.
    void lockCurrentFile();

    std::filesystem::path file_;
    int lockFd_ = -1;
    bool inMemory_ = false;  // no file: changes stay in image_
    std::optional<disk_image::FatImage> image_;
    std::string saved_;       // the file's bytes as read or saved last
    bool unsaved_ = false;    // image_ holds changes the file does not
    bool leftDrive_ = false;  // no drive saves it any more: each change is saved at once
    struct stat seen_ {};     // the file the image in memory was read from
    ImageSpare spare_;        // a copy beside the file: a save writes only what changed
    std::string damageTold_;  // the last damage told, so it is told once
};

}  // namespace mivo
