// What can go wrong with a diskette image: a damaged image (found when it is
// opened or walked) or an operation the image refuses. Each is an ImageError
// with a kind, never a crash.
#pragma once
#include <stdexcept>
#include <string>

namespace mivo::disk_image {

enum class ImageErrc {
    // The image itself is damaged.
    WrongImageSize,  // not 368,640 bytes
    BadBootSector,   // no jump instruction or a BPB of another format
    EntryPastEnd,    // a directory entry starts outside the data area
    ChainOutside,    // a FAT chain links to a free, bad or nonexistent cluster
    ChainLoop,       // a FAT chain comes back to one of its own clusters
    CrossLinked,     // two entries claim the same cluster
    DuplicateName,   // two entries of one directory have the same name
    SizeMismatch,    // a file's size disagrees with its chain
    // The operation is refused.
    FileNotFound,
    PathNotFound,
    InvalidName,
    AlreadyExists,
    NotAFile,  // a directory or volume label where a file is wanted
    NotADirectory,
    DirectoryNotEmpty,
    ReadOnlyFile,
    RootFull,  // all 112 root entries are in use
    DiskFull,
    HostIo,  // the image file could not be read or written
};

// A short English description ("FAT chain loops").
const char* describe(ImageErrc code);

// Whether the error says the image is damaged (as opposed to a refused operation).
bool isDamage(ImageErrc code);

// The drive error kind (drives/disk_error.h numbers) a DOS operation reports.
int driveErrorKind(ImageErrc code);

class ImageError : public std::runtime_error {
  public:
    ImageError(ImageErrc code, const std::string& where);
    ImageErrc code() const { return code_; }
    const std::string& where() const { return where_; }

  private:
    ImageErrc code_;
    std::string where_;
};

}  // namespace mivo::disk_image
