// A second copy of a diskette image file, kept beside it (a hidden name only
// mivo makes) while the image is in a drive, so that a save writes only the
// sectors that changed: they go into the copy, which is flushed to the disk
// and then exchanged with the file in one step (renameat2's RENAME_EXCHANGE).
// The copy then holds the image as it was, the next save's starting point.
// A kill leaves the old image or the new one, and so does a power loss: the
// new bytes are on the disk before the exchange.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace mivo {

class ImageSpare {
  public:
    ImageSpare() = default;
    ImageSpare(const ImageSpare&) = delete;
    ImageSpare& operator=(const ImageSpare&) = delete;
    ~ImageSpare() { drop(); }

    // Whether a copy is beside the file, ready for put().
    bool ready() const { return lock_ >= 0; }
    // Makes the copy beside `file`, holding `bytes` with permission bits
    // `mode`, locked while it lives. False where the host cannot exchange two
    // files in one step (nothing is then left beside the file), or after a
    // put() found it could not.
    bool make(const std::filesystem::path& file, std::string_view bytes, unsigned mode);
    // Puts `next` in place of `file`, which holds `current` and whose lock is
    // `fileLock`: the copy takes the sectors where `next` differs from what
    // it holds, is flushed, and is exchanged with the file. `fileLock` then
    // locks the new file, and the copy holds `current` (taken from the
    // caller, whose string is left with the copy's old bytes). False, with nothing
    // changed at `file` and the copy dropped, when there is none or it cannot
    // be used (another program removed or replaced it, a failed write): the
    // caller then saves whole.
    bool put(const std::filesystem::path& file, std::string& current, const std::string& next, unsigned mode,
             int& fileLock);
    // Removes the copy (while it is still the one this process made).
    void drop();

  private:
    std::filesystem::path path_;
    int lock_ = -1;             // the copy, locked; after an exchange, opened for reading only
    std::string bytes_;         // what the copy holds
    bool unavailable_ = false;  // the host refused an exchange: saves stay whole
};

}  // namespace mivo
