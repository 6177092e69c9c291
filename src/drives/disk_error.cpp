/*
 * Turns file operations into the words used for them and back, and tells which error numbers count
 * as known kinds.
 */
#include "drives/disk_error.h"

namespace mivo {

const char* fileOpName(FileOp op) {
    switch (op) {
        case FileOp::ReadOpen: return "read-open";
        case FileOp::Read: return "read";
        case FileOp::WriteOpen: return "write-open";
        case FileOp::Write: return "write";
        case FileOp::Close: return "close";
        case FileOp::Other: return "other";
    }
    return "other";
}

bool parseFileOp(const std::string& name, FileOp& op) {
    // FileOp::Other is left out, so "other" is refused like an unknown word, and op keeps its
    // value on failure.
    for (FileOp o : {FileOp::ReadOpen, FileOp::Read, FileOp::WriteOpen, FileOp::Write, FileOp::Close}) {
        if (name == fileOpName(o)) {
            op = o;
            return true;
        }
    }
    return false;
}

bool isKnownErrorKind(int kind) {
    return kind == 53 || kind == 57 || kind == 61 || kind == 70 || kind == 71 || kind == 72;
}

}  // namespace mivo
