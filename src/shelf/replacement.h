// A diskette's contents replaced whole (DISKCOPY and FORMAT onto it), or a new
// diskette put on the shelf whole: the new contents are written through a
// drive of their own, like the target's (its faults, capacity, time and
// notices), and become the diskette in one step only at commit. A failure or
// a kill at any point leaves the old diskette or the new one, whole.
//
// A folder diskette's new tree is built in a hidden folder beside it and
// swapped in (drives/folder_swap.h); an image diskette's new image
// is built in memory and saved over the file once, as every change to an
// image is saved.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drives/drive.h"
#include "drives/folder_swap.h"

namespace mivo {

class DisketteReplacement {
  public:
    // Starts a replacement of the diskette in `target`, folder or image; the
    // new contents start empty as DOS sees them. Throws DiskError: no
    // diskette, a damaged image, a write-protected one, or a host that cannot
    // make the new tree (said through the drive's host-failure notice).
    explicit DisketteReplacement(Drive& target);
    // Starts a new folder diskette at `folder`, which is not there yet. Throws
    // DiskError when the host cannot make it; what the host said goes to `tell`.
    DisketteReplacement(const std::filesystem::path& folder, std::function<void(const std::string&)> tell);
    DisketteReplacement(const DisketteReplacement&) = delete;
    DisketteReplacement& operator=(const DisketteReplacement&) = delete;
    // Not committed: the new contents are dropped, the diskette is as it was.
    ~DisketteReplacement();

    // The drive the new contents are written through.
    Drive& drive() { return *building_; }
    // The first host entry of the target folder that DOS does not see (its
    // host path), which the new contents would drop; empty when there is
    // none, and always for an image, where DOS sees everything.
    std::string hostEntryLost() const;
    // Makes the new contents the diskette. Throws DiskError when it cannot be
    // done (the old diskette then stays), and as not ready when the target
    // drive holds another diskette than at the start, or none.
    void commit();

  private:
    Drive* target_ = nullptr;  // none for a new diskette
    // The diskette in the target drive when the replacement began: the new
    // contents replace that one only, never one put in meanwhile.
    std::shared_ptr<DriveMedia> targetMedia_;
    std::unique_ptr<FolderSwap> swap_;
    std::optional<Drive> building_;
};

// Host entries of a drive folder that DOS does not see (names that are not
// DOS names, links, anything but files and folders, and the second of two
// host names that are one DOS name, "a.txt" beside "A.TXT"); temporary files
// of a write are left out. Their host names, sorted.
std::vector<std::string> entriesDosCannotSee(const std::filesystem::path& hostFolder);

// The first thing in a drive folder that a copy made through DOS could not
// take along, looking where DOS looks: an entry DOS does not see (its host
// path) or one whose DOS path ("\DIR\NAME.EXT") is longer than `longestPath`
// (that DOS path). Empty when DOS reaches everything. Reads no file.
std::string firstEntryOutOfReach(const std::filesystem::path& hostFolder, std::size_t longestPath);

// Why an entry firstEntryOutOfReach names (a DOS path, or a host path) is out
// of DOS's reach, as a notice says it after the entry and a colon: "its path
// is longer than DOS takes (63 characters)" or "DOS does not see it", with
// sameDosNameNote.
std::string whyOutOfReach(const std::string& entry);

// For a host entry that has the DOS name of another host entry beside it
// ("a.txt" beside "A.TXT"): " (it and A.TXT are one DOS name, A.TXT)"; else empty.
std::string sameDosNameNote(const std::string& hostEntry);

}  // namespace mivo
