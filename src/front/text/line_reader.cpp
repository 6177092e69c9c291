/*
 * Cuts a byte stream into lines through one buffer. next() looks for a newline in what is held and
 * calls fill() only when there is none, so bytes read past a line's end stay for the following
 * call.
 */
#include "front/text/line_reader.h"

#include <unistd.h>

#include <cerrno>

namespace mivo {

bool LineReader::fill() {
    // Once the end or an error has been met, the descriptor is not read again.
    if (ended_) return false;
    char chunk[4096];
    for (;;) {
        ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        ended_ = true;  // the end, or an input that cannot be read: no more lines
        return false;
    }
}

LineReader::Result LineReader::next(std::string& line) {
    bool tooLong = false;
    for (;;) {
        const std::size_t nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            if (tooLong) {
                buffer_.erase(0, nl + 1);
                line.clear();
                return Result::TooLong;
            }
            line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > limit_) {
                line.clear();
                return Result::TooLong;
            }
            return Result::Line;
        }
        // Keeps memory bounded: fill() runs with at most limit_ bytes held, so the buffer stays
        // within limit_ + 4096.
        if (buffer_.size() > limit_) {
            // Too long already: drop what came so far and look for its end.
            tooLong = true;
            buffer_.clear();
        }
        if (!fill()) {
            if (tooLong) return Result::TooLong;
            if (buffer_.empty()) return Result::End;
            line = std::move(buffer_);
            // A moved-from string has unspecified contents; cleared, it makes the next call report
            // End.
            buffer_.clear();
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return Result::Line;
        }
    }
}

}  // namespace mivo
