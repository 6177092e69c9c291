/*
 * Reads and sets the tab as write permission bits; setWriteProtectTab reads the bits back through
 * writeProtectTabClosed before it reports success.
 */
#include "shelf/write_protect_tab.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace mivo {

bool writeProtectTabClosed(const fs::path& media) {
    struct stat st {};
    // A path that cannot be looked up counts as open.
    return ::stat(media.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

bool setWriteProtectTab(const fs::path& media, bool closed, std::string& error) {
    constexpr fs::perms kAllWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    std::error_code ec;
    if (closed) {
        fs::permissions(media, kAllWrite, fs::perm_options::remove, ec);
    } else {
        // Only the owner's bit comes back: a file of mode 0664 closes to 0444 and opens to 0644.
        fs::permissions(media, fs::perms::owner_write, fs::perm_options::add, ec);
    }
    if (ec) {
        error = ec.message();
        return false;
    }
    if (writeProtectTabClosed(media) != closed) {
        error = "the host's file system at " + media.string() +
                " keeps no write permission bits (a FAT or NTFS mount?), so the tab cannot be " +
                (closed ? "closed" : "opened") + " there";
        return false;
    }
    return true;
}

}  // namespace mivo
