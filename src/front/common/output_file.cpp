/*
 * Sends output through one stream to a destination chosen when the path is opened. open() follows
 * links, looks at the file type and attaches the buffer to standard output, to a replacement file
 * or to the opened device. Text then collects in the buffer and is written out when it fills or is
 * flushed. commit() must come last: it flushes, reports a write error kept by the buffer, and only
 * then puts a replacement in place or closes the device.
 */
#include "front/common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace mivo {

// ---- FdWriteBuffer

bool FdWriteBuffer::drain() {
    const char* p = pbase();
    // write() may take only part of the data, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    while (p < pptr()) {
        ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so EIO stands in for it. The unwritten bytes
            // are dropped, but the error stays for commit() to find.
            error_ = n < 0 ? errno : EIO;
            setp(buffer_, buffer_ + sizeof buffer_);
            return false;
        }
        p += n;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return true;
}

FdWriteBuffer::int_type FdWriteBuffer::overflow(int_type c) {
    if (fd_ < 0 || !drain()) return traits_type::eof();
    // The drain has just emptied the buffer, so there is room for the character that did not fit.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FdWriteBuffer::sync() { return fd_ >= 0 && drain() ? 0 : -1; }

// ---- OutputFile

namespace {

// Follows links from `path` to what finally stands there: its path and its
// file type (0 when nothing does). False with `error` when it cannot be looked at.
bool followLinks(fs::path path, fs::path& target, mode_t& type, std::string& error) {
    // The hop limit ends a circle of links, which would otherwise be followed forever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                error = std::strerror(errno);
                return false;
            }
            // A link to a missing file also ends here, so the new file is made where the link
            // points.
            target = path;
            type = 0;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = path;
            type = st.st_mode & S_IFMT;
            return true;
        }
        std::error_code ec;
        fs::path next = fs::read_symlink(path, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        // A relative link counts from the folder that holds it: /a/b pointing to c leads to /a/c.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    error = std::strerror(ELOOP);
    return false;
}

}  // namespace

OutputFile::~OutputFile() {
    if (directFd_ >= 0) ::close(directFd_);
}

bool OutputFile::open(const std::string& path, std::string& error) {
    if (path == "-") {
        kind_ = Kind::StandardOutput;
        buffer_.attach(STDOUT_FILENO);
        return true;
    }
    fs::path target;
    mode_t type = 0;
    if (!followLinks(path, target, type, error)) return false;
    if (type == 0 || type == S_IFREG) {
        unsigned mode = 0644;
        struct stat st {};
        // A replaced file keeps its permission bits; a new one asks for 0644.
        if (type == S_IFREG && ::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
        if (!replacement_.open(target, error, mode)) return false;
        kind_ = Kind::Replace;
        buffer_.attach(replacement_.fd());
        return true;
    }
    if (type == S_IFCHR || type == S_IFIFO) {
        // Opening a FIFO waits for its reader, as a shell's redirection does.
        int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        struct stat st {};
        // The type is checked again on the open descriptor, since the path may have come to name
        // something else after lstat().
        if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
            ::close(fd);
            error = "it changed while it was opened";
            return false;
        }
        directFd_ = fd;
        kind_ = Kind::Direct;
        buffer_.attach(fd);
        return true;
    }
    if (type == S_IFSOCK)
        error = "it is a socket";
    else if (type == S_IFDIR)
        error = "it is a folder";
    else if (type == S_IFBLK)
        error = "it is a block device";
    else
        error = "it is not a file";
    return false;
}

bool OutputFile::commit(std::string& error) {
    Kind kind = kind_;
    // Cleared first, so a second commit does nothing.
    kind_ = Kind::Closed;
    if (kind == Kind::Closed) return true;
    out_.flush();
    if (buffer_.error() != 0 || !out_) {
        error = std::strerror(buffer_.error() ? buffer_.error() : EIO);
        replacement_.abandon();
        return false;
    }
    if (kind == Kind::Replace) return replacement_.commit(error, CommitTo::RegularFileOnly);
    if (kind == Kind::Direct) {
        int fd = directFd_;
        // Forgotten before closing, so the destructor cannot close the same number again.
        directFd_ = -1;
        if (::close(fd) != 0) {
            error = std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool writeOutputFile(const std::string& path, std::string_view content, std::string& error) {
    OutputFile file;
    if (!file.open(path, error)) return false;
    file.stream().write(content.data(), static_cast<std::streamsize>(content.size()));
    return file.commit(error);
}

}  // namespace mivo
