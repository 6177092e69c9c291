// A folder diskette replaced whole, or put on the shelf whole: the new tree is
// built in a hidden folder beside the diskette's folder (".NAME.mivo-new.<pid>.
// XXXXXX", locked while its builder lives) and brought in with one rename, an
// exchange with the old tree where the host has one. A failure or a kill at
// any point leaves the old diskette or the new one, whole; what an interrupted
// swap leaves behind is cleared when the diskette is next mounted.
#pragma once
#include <filesystem>
#include <string>

namespace mivo {

class FolderSwap {
  public:
    // Makes the hidden folder beside `folder`, which need not exist yet.
    // Throws MediaFailure when the host cannot.
    explicit FolderSwap(const std::filesystem::path& folder);
    FolderSwap(const FolderSwap&) = delete;
    FolderSwap& operator=(const FolderSwap&) = delete;
    // Not committed: the new tree is removed, the diskette is as it was.
    ~FolderSwap();

    // The diskette's folder, as the host resolves it, and where the new tree goes.
    const std::filesystem::path& folder() const { return folder_; }
    const std::filesystem::path& build() const { return build_; }
    // Brings the new tree in (with the old folder's mode) and removes the old
    // one. `flushed` (when writes are flushed at all, syncWrites): every file
    // and folder of the new tree reaches the disk before the rename, and the
    // rename after it. Throws MediaFailure when it cannot (the old diskette
    // then stays).
    void commit(bool flushed);

  private:
    void removeBuild();
    std::filesystem::path folder_;
    std::filesystem::path build_;
    int lockFd_ = -1;
};

// Whether a host name is that of a replacement's folder for diskette `name`.
bool isReplacementFolderOf(const std::string& hostName, const std::string& name);
// Whether a host name is that of any replacement's folder (never a diskette).
bool isReplacementFolder(const std::string& hostName);

// Clears what an interrupted replacement of `folder` left beside it: an old
// diskette moved aside goes back when the folder is missing, and every folder
// no live run holds is removed.
void recoverDisketteReplacement(const std::filesystem::path& folder);
// The same for every diskette on a shelf (at power-on).
void recoverShelfReplacements(const std::filesystem::path& shelf);

}  // namespace mivo
