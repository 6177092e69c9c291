/*
 * Finds the screen font's path, reads the file through zlib into memory and hands the bytes to the
 * PSF parser. The first font that loads is kept for the life of the process, and callers share a
 * pointer to it.
 */
#include "front/png/font_file.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "devices/atomic_file.h"

namespace mivo {
namespace {

constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";
// No console font comes near this; a larger file is not one.
constexpr std::size_t kMaxFontBytes = 4 << 20;

}  // namespace

std::optional<PsfFont> loadPsfFont(const std::filesystem::path& path, std::string& error) {
    // Only a regular file, opened without waiting on a FIFO or a device.
    std::string why;
    int fd = openRegularFile(path, why);
    gzFile in = fd < 0 ? nullptr : gzdopen(fd, "rb");
    if (!in) {
        // gzdopen takes over the descriptor only when it succeeds, so a failure leaves it to be
        // closed here.
        if (fd >= 0) ::close(fd);
        error = "cannot open the font " + path.string() + ": " + (fd < 0 ? why : std::strerror(errno ? errno : ENOMEM));
        return std::nullopt;
    }
    // From here gzclose runs on every return and closes the descriptor too.
    std::unique_ptr<gzFile_s, int (*)(gzFile)> closer(in, gzclose);
    std::string bytes;
    char buf[16384];
    for (;;) {
        // gzread passes data without a gzip header through unchanged, so plain and compressed
        // fonts share this loop.
        int n = gzread(in, buf, sizeof buf);
        if (n < 0) {
            int code = 0;
            error = "cannot read the font " + path.string() + ": " + gzerror(in, &code);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
        // The limit counts decompressed bytes, so a small file that expands hugely is stopped as
        // well.
        if (bytes.size() > kMaxFontBytes) {
            error = path.string() + " is too large to be a console font";
            return std::nullopt;
        }
    }
    return PsfFont::parse(bytes, path.string(), error);
}

std::filesystem::path screenFontPath() {
    const char* env = std::getenv("MIVO_FONT");
    // An empty MIVO_FONT counts as unset.
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(kDefaultFontPath);
}

const PsfFont* screenFont(std::string& error) {
    static std::optional<PsfFont> font;
    // A failed load leaves the font empty, so the next call tries again; after a success the path
    // is not looked at again.
    if (!font) {
        std::filesystem::path path = screenFontPath();
        std::string why;
        font = loadPsfFont(path, why);
        if (!font) {
            error = "no screen font for pictures: " + why +
                    (path == kDefaultFontPath ? " (it comes with Debian's console-setup-linux package; "
                                                "scripts/setup installs it)"
                                              : "");
            return nullptr;
        }
    }
    return &*font;
}

}  // namespace mivo
