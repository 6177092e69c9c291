// The machine folder: the simulated Mivo's lasting state on the host.
//
//   DIR/marker          the stage marker, one byte
//   DIR/C/              drive C:, the memory disk
//   DIR/diskettes/NAME/ the shelf: each diskette is a folder
//   DIR/diskettes/NAME.img  or a 360 KB diskette image file
//   DIR/drive-a         the name of the diskette in drive A: (absent or empty: none)
//   DIR/printer.txt     what the printer received
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mivo {

// A diskette as the program carries it, written to the shelf on first use.
struct DisketteImage {
    struct File {
        std::string path;  // DOS path inside the diskette, e.g. "OPTSET/OPTSET.BAT"
        std::string content;
    };
    std::string name;
    std::vector<File> files;
    // Shipped with the write-protect tab closed (the diskettes nothing is
    // meant to write on).
    bool writeProtected = false;
};

class MachineFolder {
  public:
    explicit MachineFolder(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path markerFile() const { return root_ / "marker"; }
    std::filesystem::path driveC() const { return root_ / "C"; }
    std::filesystem::path shelf() const { return root_ / "diskettes"; }
    std::filesystem::path driveAFile() const { return root_ / "drive-a"; }
    std::filesystem::path printerFile() const { return root_ / "printer.txt"; }
    std::filesystem::path screenshots() const { return root_ / "screenshots"; }
    // The process that has the folder, written when it takes it.
    std::filesystem::path lockFile() const { return root_ / ".mivo-lock"; }
    // The mark of a folder mivo set up as a machine folder.
    std::filesystem::path markFile() const { return root_ / ".mivo-machine"; }

    // Takes the folder for this process: one mivo at a time. The lock is the
    // folder's own (flock), so it ends with the process however it ends, and
    // with the last copy of this object. False with a message naming the
    // process that has it.
    bool lock(std::string& error);

    // Checks the folder, takes it (lock) and creates what is missing: the
    // folder, C/, the shelf with the given diskettes (only those not there yet),
    // and, for a new folder, `firstDiskette` in drive A:.
    //
    // C/, diskettes/ and each diskette on it must be real folders inside it
    // (links are not followed). A folder mivo did not set up (it has no mark)
    // is taken over, and marked, only when its C/ holds no file; with files
    // there it is refused (power-on empties C/, a run of the installer writes
    // into it; `powersOn` says which the message names).
    // A diskette written there whose write-protect tab the host's file system
    // did not keep is still used; what went wrong is added to `notes`.
    bool prepare(const std::vector<DisketteImage>& builtins, const std::string& firstDiskette, bool powersOn,
                 std::string& error, std::vector<std::string>* notes = nullptr);

    // Whether the shelf holds a diskette of each of these names (either kind).
    bool shelfHas(const std::vector<std::string>& names) const;

    // The diskette recorded in drive A: (empty: none).
    std::string disketteInA() const;
    bool setDisketteInA(const std::string& name, std::string& error);
    // A shelf name, or a folder path (anything with a slash).
    std::filesystem::path disketteFolder(const std::string& nameOrPath) const;
    // What a shelf name or a path names: the folder NAME/, or else the image
    // NAME.img (the folder wins when the shelf holds both); a path as it is.
    std::filesystem::path disketteMedia(const std::string& nameOrPath) const;
    // The shelf's diskettes by name, folders and images alike (an image
    // "NAME.img" is "NAME"), each name once.
    std::vector<std::string> shelfNames() const;
    // Whether the shelf's diskette of this name is an image file.
    bool shelfIsImage(const std::string& name) const;
    // Puts a diskette that is not on the shelf yet there, whole (built aside,
    // then renamed into place), its write-protect tab closed if it ships so;
    // false with `error` on failure. A tab the host's file system did not
    // keep is no failure: `note` (if given) says so.
    bool writeDiskette(const DisketteImage& image, std::string& error, std::string* note = nullptr) const;
    // A new, unused shelf name with the given stem ("blank3"): neither a
    // folder nor an image has it.
    std::string freshShelfName(const std::string& stem) const;

  private:
    bool checkLayout(bool isNew, bool powersOn, bool& takeOver, std::string& error) const;
    std::filesystem::path root_;
    std::shared_ptr<const int> lock_;  // the locked folder's descriptor
};

}  // namespace mivo
