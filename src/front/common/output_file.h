// The files the command line names for output (--dump, --trace, --png), written
// as whatever stands at the path calls for:
//   "-"                          the inherited standard output
//   a regular file or a new path replaced atomically (see AtomicFile)
//   a symbolic link              followed; its target is written as above, the link kept
//   a character device or FIFO   written directly, never renamed over
//   a socket, folder, block device  refused with a message
#pragma once
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "devices/atomic_file.h"

namespace mivo {

// A stream buffer writing to a file descriptor it does not own; a failed write
// keeps its error for the caller.
class FdWriteBuffer : public std::streambuf {
  public:
    FdWriteBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }
    void attach(int fd) { fd_ = fd; }
    int error() const { return error_; }

  protected:
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    bool drain();
    int fd_ = -1;
    int error_ = 0;
    char buffer_[1 << 16];
};

class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Looks at what stands at `path` and gets ready to write there; false with
    // the reason in `error` when it cannot be written.
    bool open(const std::string& path, std::string& error);
    std::ostream& stream() { return out_; }
    // Finishes the output: flushed, and a replacement renamed into place.
    // Without a commit, a replacement leaves the old file as it was.
    bool commit(std::string& error);

  private:
    enum class Kind { Closed, StandardOutput, Direct, Replace };
    Kind kind_ = Kind::Closed;
    AtomicFile replacement_;
    int directFd_ = -1;
    FdWriteBuffer buffer_;
    std::ostream out_{&buffer_};
};

// Writes `content` to an output path as OutputFile does.
bool writeOutputFile(const std::string& path, std::string_view content, std::string& error);

}  // namespace mivo
