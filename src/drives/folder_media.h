// A drive's media that is a host folder: DOS names map case-insensitively
// onto the folder's entries, confined to it (no "..", symbolic links are
// invisible). A whole-file write goes to a temporary file beside the old one
// ("~MIVOTMP.<pid>.XXXXXX", never a DOS name) and is renamed over it, except
// in a folder being built aside (a diskette replaced whole), which no one sees
// until it is swapped in whole: there files are written in place.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "drives/drive_media.h"

namespace mivo {

class FolderMedia : public DriveMedia, public std::enable_shared_from_this<FolderMedia> {
  public:
    // A replacement in a folder writes a temporary file first, beside the file
    // it replaces: "~MIVOTMP.<pid>.XXXXXX", a new name for every write and
    // never a DOS name, so DOS never lists it. kOldTempName is the fixed name
    // earlier versions used.
    static constexpr std::string_view kTempPrefix = "~MIVOTMP.";
    static constexpr std::string_view kOldTempName = "~MIVOTMP.$$$";
    // Whether a host file name is that of a replacement's temporary file.
    static bool isTemporaryName(std::string_view hostName);

    // Stale temporary files of an interrupted write are removed. `building`:
    // the folder is being built aside (see above).
    explicit FolderMedia(std::filesystem::path folder, bool building = false);

    const std::filesystem::path& location() const override { return folder_; }
    bool isImage() const override { return false; }
    void check() override;
    bool writeProtected() const override;

    std::optional<MediaNode> find(const DosParts& path) override;
    std::vector<DosEntry> list(const DosParts& dir) override;
    std::uintmax_t usedBytes() override;
    std::optional<std::uintmax_t> freeBytes(std::optional<std::uintmax_t> capacity) override;
    bool roomForEntry(const DosParts& dir) override;

    std::string read(const DosParts& path, std::uintmax_t limit) override;
    std::unique_ptr<MediaRead> openRead(const DosParts& path, std::uintmax_t limit) override;
    std::unique_ptr<MediaWrite> replace(const DosParts& path) override;
    std::unique_ptr<MediaStream> stream(const DosParts& path, bool append) override;
    void removeFile(const DosParts& path) override;
    void rename(const DosParts& path, const std::string& newName) override;
    void makeDirectory(const DosParts& path) override;
    void removeDirectory(const DosParts& path) override;

    std::string identity(const DosParts& path) override;
    FilePlace placeOf(const DosParts& path) override;
    long rootEntryCount() override;
    std::vector<long> directorySectors(const DosParts& dir) override;

    void operationBegins() override;
    void operationEnds() override;

    // A write through this media began, went on or ended: what was listed of
    // the host's folders is listed again, and what the timing model worked
    // out of the folder is worked out again.
    void changed();
    // A folder being built is seen by no one else: the size of each file
    // written whole into it is kept (sizeKnown) until the file changes
    // again (sizeUnknown), and its listings outlast an operation, so that
    // building a diskette of N files is not N listings of all of them.
    void sizeKnown(const std::filesystem::path& file, std::uintmax_t size);
    void sizeUnknown(const std::filesystem::path& file);

  private:
    friend class FolderStream;
    // The timing model lays the whole folder out (every entry listed, every
    // size read) to tell where one file lies. What it worked out is kept
    // while no write went through this media and the host folder's own
    // change times are the same; a change made around it elsewhere in the
    // folder can only leave the drive's timing a little off, never its data.
    struct Layout {
        std::uint64_t changes = 0;
        struct timespec modified {
        }, statusChanged{};
        ino_t inode = 0;
        std::optional<long> rootEntries;
        std::map<DosParts, FilePlace> places;
        std::map<DosParts, std::vector<long>> sectors;
    };
    Layout& layout();
    // An entry of a host folder that DOS sees (a DOS name, no link, not a
    // temporary file): its type as the listing gives it, and its size (a
    // regular file's) once asked for.
    struct HostEntry {
        std::string name;
        std::filesystem::path path;
        std::filesystem::file_type type;
        bool sizeRead = false;
        std::optional<std::uintmax_t> size{};
    };
    // Keeps listings while it lasts, as an operation does: every look-up
    // that lists a folder more than once (or holds on to a listing) holds one.
    class Held;
    // The entries of a host folder in DOS name order, listed once while an
    // operation lasts (and again after each change through this media).
    std::vector<HostEntry>& entriesIn(const std::filesystem::path& dir);
    // A regular file's size (read once); nullopt for anything else, or when
    // it cannot be read.
    std::optional<std::uintmax_t> sizeOf(HostEntry& entry);
    // What a DOS path reaches: the host path (none when a directory on the
    // way is missing) and the entry there, when there is one. Kept while
    // an operation lasts, as the listings are.
    struct Reached {
        std::optional<std::filesystem::path> host;
        std::optional<HostEntry> entry;
    };
    Reached& reach(const DosParts& path);
    // The folder's own status, read once an operation; null when it cannot be.
    const struct stat* folderStat() const;
    // Drops what was read of the host.
    void forget();
    // The entry of `dir` a DOS name reaches.
    std::optional<HostEntry> entryNamed(const std::filesystem::path& dir, const std::string& name);
    std::uintmax_t usedIn(const std::filesystem::path& dir);
    // The visible entries of a host folder as the timing model lays them out.
    std::vector<LaidOutEntry> laidOutEntries(const std::filesystem::path& dir);
    // The host path of a DOS path: existing components matched case-
    // insensitively, a missing last one in upper case. Nullopt when a
    // directory on the way is missing.
    std::optional<std::filesystem::path> hostOf(const DosParts& path, bool& exists);
    // The regular file a DOS path names, opened for reading: its descriptor
    // and size. Throws MediaFailure (FileNotFound, or Media past `limit`).
    int openFile(const DosParts& path, std::uintmax_t limit, std::uintmax_t& size);

    std::filesystem::path folder_;
    bool building_ = false;
    // Files a stream write holds open: the size their directory entries show
    // until they are closed (what DIR sees while its own output goes there).
    std::map<std::filesystem::path, std::uintmax_t> openStreams_;
    std::uint64_t changes_ = 0;
    std::optional<Layout> layout_;
    int operations_ = 0;
    std::map<std::string, std::vector<HostEntry>> listings_;
    std::map<DosParts, Reached> reached_;
    std::map<std::string, std::uintmax_t> builtSizes_;  // a building folder's files written whole
    mutable std::optional<struct stat> folderStat_;
};

}  // namespace mivo
