// A diskette's contents replaced whole (DISKCOPY onto its target): the new
// tree is built in a hidden folder beside the diskette's folder, through a
// drive like the target's (its faults, capacity, time and notices), and only
// when it is complete is it swapped in with one rename. A failure or a kill at
// any point leaves the old diskette or the new one, whole; what an
// interrupted swap leaves behind is cleared when the diskette is next mounted.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive.h"

namespace mivo {

class DisketteReplacement {
public:
    // Starts a replacement of the diskette folder in `target`. Throws
    // DiskError: no diskette, an image file (not a folder), a write-protected
    // one, or a host that cannot make the folder (said through the drive's
    // host-failure notice).
    explicit DisketteReplacement(Drive& target);
    DisketteReplacement(const DisketteReplacement&) = delete;
    DisketteReplacement& operator=(const DisketteReplacement&) = delete;
    // Not committed: the new tree is removed, the diskette is as it was.
    ~DisketteReplacement();

    // The drive the new contents are written through.
    Drive& drive() { return *building_; }
    // Swaps the new contents in and removes the old. Throws DiskError when
    // the swap cannot be made (the old diskette then stays).
    void commit();

private:
    void removeBuild();
    // A host call failed: tells the user, then fails as a bad diskette.
    [[noreturn]] void failHost(int err, const char* doing, const std::filesystem::path& hostPath) const;
    Drive& target_;
    std::filesystem::path folder_;  // the diskette's folder, as the host resolves it
    std::filesystem::path build_;   // the hidden folder the new tree goes into
    int lockFd_ = -1;               // held on the build folder: it is live
    std::optional<Drive> building_;
};

// Host entries of a drive folder that DOS does not see (names that are not
// DOS names, links, anything but files and folders); temporary files of a
// write are left out. Their host names, sorted.
std::vector<std::string> entriesDosCannotSee(const std::filesystem::path& hostFolder);

// The first thing in a drive folder that a copy made through DOS could not
// take along, looking where DOS looks: an entry DOS does not see (its host
// path) or one whose DOS path ("\DIR\NAME.EXT") is longer than `longestPath`
// (that DOS path). Empty when DOS reaches everything. Reads no file.
std::string firstEntryOutOfReach(const std::filesystem::path& hostFolder, std::size_t longestPath);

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
