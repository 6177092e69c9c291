// Lines from a file descriptor (standard input, a pipe), read as they come:
// each read blocks until a whole line or the end of the input is there.
#pragma once
#include <cstddef>
#include <string>

namespace mivo {

class LineReader {
  public:
    // Lines longer than `limit` bytes are cut off: the rest up to the line's
    // end is dropped and the line reported too long.
    explicit LineReader(int fd, std::size_t limit = 4096) : fd_(fd), limit_(limit) {}

    enum class Result { Line, TooLong, End };
    // The next line without its end ("\n" or "\r\n"); a last line without an
    // end is a line too.
    Result next(std::string& line);

  private:
    // Reads more into the buffer; false at the end of the input or on an error.
    bool fill();
    int fd_;
    std::size_t limit_;
    std::string buffer_;
    bool ended_ = false;
};

}  // namespace mivo
