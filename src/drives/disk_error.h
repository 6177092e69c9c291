// A failing file operation on a DOS drive, as a value: the error kind the
// drive reports and the operation that failed.
#pragma once
#include <string>

namespace mivo {

// Error kinds by the numbers the disk-error trap knows them.
namespace errkind {
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIo = 57;
inline constexpr int DiskFull = 61;
inline constexpr int WriteProtected = 70;
inline constexpr int NotReady = 71;
inline constexpr int Media = 72;
}  // namespace errkind

enum class FileOp { ReadOpen, Read, WriteOpen, Write, Close, Other };

const char* fileOpName(FileOp op);  // as --fault names it: read-open, read, ...
bool parseFileOp(const std::string& name, FileOp& op);
bool isKnownErrorKind(int kind);

// Why DOS itself refuses an operation that a program's own error handling
// sees as a media error: the command interpreter says so ("Access denied",
// "File creation error") instead of asking "Abort, Retry, Ignore?".
enum class Refusal {
    None,
    AccessDenied,    // a read-only file changed, a directory written as a file
    NoRoomForEntry,  // the directory has no free entry (a full root)
};

struct DiskError {
    int kind = errkind::Media;
    FileOp op = FileOp::Other;
    char drive = 'A';
    std::string name;  // the DOS path on that drive
    Refusal refusal = Refusal::None;
};

}  // namespace mivo
