/*
 * Turns an error code into the three things callers need: a message, a damage-or-refusal verdict
 * and a drive error number. The ImageError constructor builds its text from describe, while
 * isDamage and driveErrorKind sort the same codes independently, so a new code has to be
 * considered in all three switches.
 */
#include "drives/disk_image/image_error.h"

#include "drives/disk_error.h"

namespace mivo::disk_image {

// The texts are string literals, so the pointer stays valid. With no default label, compilers can
// warn when a code lacks a case; the final return serves values outside the enum.
const char* describe(ImageErrc code) {
    switch (code) {
        case ImageErrc::WrongImageSize: return "not a 360 KB diskette image";
        case ImageErrc::BadBootSector: return "bad boot sector";
        case ImageErrc::EntryPastEnd: return "directory entry past the end of the disk";
        case ImageErrc::ChainOutside: return "FAT chain points outside the disk";
        case ImageErrc::ChainLoop: return "FAT chain loops";
        case ImageErrc::CrossLinked: return "cross-linked files";
        case ImageErrc::DuplicateName: return "two entries with the same name";
        case ImageErrc::SizeMismatch: return "file size does not match its clusters";
        case ImageErrc::FileNotFound: return "file not found";
        case ImageErrc::PathNotFound: return "path not found";
        case ImageErrc::InvalidName: return "invalid file name";
        case ImageErrc::AlreadyExists: return "file already exists";
        case ImageErrc::NotAFile: return "not a file";
        case ImageErrc::NotADirectory: return "not a directory";
        case ImageErrc::DirectoryNotEmpty: return "directory not empty";
        case ImageErrc::ReadOnlyFile: return "file is read-only";
        case ImageErrc::RootFull: return "root directory full";
        case ImageErrc::DiskFull: return "disk full";
        case ImageErrc::HostIo: return "image file cannot be read or written";
    }
    return "diskette image error";
}

// A code not listed here counts as a refused operation.
bool isDamage(ImageErrc code) {
    switch (code) {
        case ImageErrc::WrongImageSize:
        case ImageErrc::BadBootSector:
        case ImageErrc::EntryPastEnd:
        case ImageErrc::ChainOutside:
        case ImageErrc::ChainLoop:
        case ImageErrc::CrossLinked:
        case ImageErrc::DuplicateName:
        case ImageErrc::SizeMismatch: return true;
        default: return false;
    }
}

// Codes without a case of their own become Media, which covers damage as well as refusals such as
// ReadOnlyFile or InvalidName.
int driveErrorKind(ImageErrc code) {
    switch (code) {
        case ImageErrc::FileNotFound:
        case ImageErrc::PathNotFound: return errkind::FileNotFound;
        case ImageErrc::RootFull:
        case ImageErrc::DiskFull: return errkind::DiskFull;
        case ImageErrc::HostIo: return errkind::DeviceIo;
        default: return errkind::Media;
    }
}

// Gives "disk full: \A.TXT", or just "disk full" when `where` is empty. The code and place are
// also stored apart, so handlers need not parse the text.
ImageError::ImageError(ImageErrc code, const std::string& where)
    : std::runtime_error(where.empty() ? std::string(describe(code)) : std::string(describe(code)) + ": " + where),
      code_(code),
      where_(where) {}

}  // namespace mivo::disk_image
