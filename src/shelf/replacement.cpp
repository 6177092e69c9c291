/*
 * Finds the host entries that a copy made through DOS would lose, and replaces the contents of a
 * diskette in one step. entriesDosCannotSee judges one folder, firstEntryOutOfReach applies it
 * down the tree, and whyOutOfReach words the result. A DisketteReplacement hands out a drive of
 * its own to be filled, and commit puts what was written there in the diskette's place: swap_ set
 * means a folder, swap_ empty an image. target_ is null for a new diskette, so the steps that
 * touch an old one depend on it.
 */
#include "shelf/replacement.h"

#include <sys/stat.h>

#include <algorithm>
#include <tuple>

#include "drives/dos_name.h"
#include "drives/folder_media.h"
#include "drives/image_media.h"

namespace fs = std::filesystem;

namespace mivo {

namespace {

// lstat looks at the entry itself, so a link to a folder is not taken for one and the walk below
// cannot run in a circle through it.
bool isRealFolder(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<std::string> entriesDosCannotSee(const fs::path& hostFolder) {
    std::vector<std::string> out;
    // Entries with a DOS name that are no links, by DOS name then host name:
    // of several host names of one DOS name, DOS reaches only the first.
    std::vector<std::tuple<std::string, std::string, bool>> named;  // DOS name, host name, a file or folder
    std::error_code ec;
    for (fs::directory_iterator it(hostFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string host = it->path().filename().string();
        if (FolderMedia::isTemporaryName(host)) continue;
        // The type has an error code of its own: `ec` also ends the loop, and one entry whose type
        // cannot be read must not hide the entries after it.
        std::error_code typeEc;
        const fs::file_status st = it->symlink_status(typeEc);
        const std::string dosName = canonicalDosName(host);
        if (typeEc || dosName.empty() || st.type() == fs::file_type::symlink) {
            out.push_back(host);
            continue;
        }
        // A pipe or socket still takes its DOS name: with a pipe A.TXT beside a file a.txt, the
        // pipe is reported for its type and the file as the second of the name.
        named.emplace_back(dosName, host, st.type() == fs::file_type::regular || st.type() == fs::file_type::directory);
    }
    std::sort(named.begin(), named.end());
    for (std::size_t i = 0; i < named.size(); ++i) {
        const auto& [dosName, host, fileOrFolder] = named[i];
        if (!fileOrFolder || (i > 0 && std::get<0>(named[i - 1]) == dosName)) out.push_back(host);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string sameDosNameNote(const std::string& hostEntry) {
    const fs::path p(hostEntry);
    const std::string dosName = canonicalDosName(p.filename().string());
    std::error_code ec;
    // A link is out of reach for being a link, so another host name of the same DOS name would be
    // the wrong reason.
    if (dosName.empty() || fs::is_symlink(p, ec)) return {};
    for (fs::directory_iterator it(p.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string other = it->path().filename().string();
        if (other != p.filename().string() && canonicalDosName(other) == dosName)
            return " (it and " + other + " are one DOS name, " + dosName + ")";
    }
    return {};
}

std::string whyOutOfReach(const std::string& entry) {
    if (!entry.empty() && entry.front() == '\\')
        return "its path is longer than DOS takes (" + std::to_string(kLongestDosPath) + " characters)";
    return "DOS does not see it" + sameDosNameNote(entry);
}

namespace {

std::string outOfReachIn(const fs::path& dir, const std::string& dosDir, std::size_t longestPath) {
    auto unseen = entriesDosCannotSee(dir);
    if (!unseen.empty()) return (dir / unseen.front()).string();
    // No unseen entry was found, so each DOS name gathered here stands for one host entry.
    std::vector<std::pair<std::string, fs::path>> seen;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string host = it->path().filename().string();
        if (!FolderMedia::isTemporaryName(host)) seen.emplace_back(canonicalDosName(host), it->path());
    }
    std::sort(seen.begin(), seen.end());
    for (const auto& [name, p] : seen) {
        // `dosDir` is empty at the root, so the first level gives \DIR and the next \DIR\NAME.EXT,
        // 13 characters; a path of exactly `longestPath` still passes.
        std::string dosPath = dosDir + "\\" + name;
        if (dosPath.size() > longestPath) return dosPath;
        if (isRealFolder(p)) {
            std::string inner = outOfReachIn(p, dosPath, longestPath);
            if (!inner.empty()) return inner;
        }
    }
    return {};
}

}  // namespace

std::string firstEntryOutOfReach(const fs::path& hostFolder, std::size_t longestPath) {
    return outOfReachIn(hostFolder, "", longestPath);
}

DisketteReplacement::DisketteReplacement(Drive& target) : target_(&target) {
    target.ready(FileOp::WriteOpen, "\\");
    // Holding the old media keeps its address from being reused, so the pointer comparison in
    // commit cannot take a diskette put in later for this one.
    targetMedia_ = target.media_;
    if (target.writeProtected()) target.fail(errkind::WriteProtected, FileOp::WriteOpen, "\\");
    building_.emplace(target.letter_, target.faults_);
    building_->tellHost_ = target.tellHost_;
    building_->timing_ = target.timing_;
    building_->capacity_ = target.capacity_;
    try {
        if (target.holdsImage()) {
            auto& image = static_cast<ImageMedia&>(*target.media_);
            building_->media_ = ImageMedia::inMemory(image.erasedCopy(), image.location());
        } else {
            swap_ = std::make_unique<FolderSwap>(*target.mediaPath());
            building_->media_ = std::make_shared<FolderMedia>(swap_->build(), true);
        }
    } catch (const MediaFailure& f) {
        target.failMedia(f, FileOp::WriteOpen, "\\");
    }
}

DisketteReplacement::DisketteReplacement(const fs::path& folder, std::function<void(const std::string&)> tell) {
    // The drive is made first because a failing FolderSwap is reported through it: there is no
    // target to report through.
    building_.emplace('A', nullptr);
    building_->tellHost_ = std::move(tell);
    try {
        swap_ = std::make_unique<FolderSwap>(folder);
    } catch (const MediaFailure& f) {
        building_->failMedia(f, FileOp::WriteOpen, "\\");
    }
    building_->media_ = std::make_shared<FolderMedia>(swap_->build(), true);
    building_->capacity_ = kDisketteCapacity;
}

DisketteReplacement::~DisketteReplacement() {
    building_.reset();  // the drive lets go of the new tree before it is removed
    swap_.reset();
}

std::string DisketteReplacement::hostEntryLost() const {
    if (!target_ || !swap_) return {};
    // With npos as the limit no path counts as too long, so only unseen entries come back.
    return firstEntryOutOfReach(swap_->folder(), std::string::npos);
}

void DisketteReplacement::commit() {
    if (target_ && target_->media_ != targetMedia_) target_->fail(errkind::NotReady, FileOp::Close, "\\");
    try {
        if (swap_) {
            // A diskette of the user's is flushed to the disk before it
            // replaces the old; a new shelf diskette of built-in contents is not.
            swap_->commit(target_ != nullptr);
        } else {
            // swap_ is empty only after the image path of the first constructor, which also sets
            // target_, so target_ is not null here.
            auto& image = static_cast<ImageMedia&>(*target_->media_);
            image.replaceWith(static_cast<ImageMedia&>(*building_->media_).current());
        }
    } catch (const MediaFailure& f) {
        (target_ ? *target_ : *building_).failMedia(f, FileOp::Close, "\\");
    }
    if (target_ && target_->timing_) target_->timing_->diskChanged();
}

}  // namespace mivo
