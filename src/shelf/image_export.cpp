#include "shelf/image_export.h"

#include <cerrno>
#include <optional>

#include "devices/atomic_file.h"
#include "drives/disk_image/fat12_geometry.h"
#include "drives/disk_image/fat_image.h"
#include "drives/dos_name.h"
#include "drives/drive.h"
#include "shelf/replacement.h"  // firstEntryOutOfReach, whyOutOfReach
#include "shelf/snapshot.h"

namespace fs = std::filesystem;
namespace di = mivo::disk_image;

namespace mivo {
namespace {

// Writes the image whole at a path where nothing stands, even a moment
// before it lands: what is there, or comes there meanwhile, is never replaced.
bool saveNew(const fs::path& image, const di::FatImage& content, std::string& error) {
    AtomicFile file;
    std::string why;
    if (file.open(image, why) && file.write(content.bytes(), why) && file.commit(why, CommitTo::NewPathOnly))
        return true;
    if (file.failedWith() == EEXIST) {
        error = image.filename().string() + " is there already";
    } else {
        error = image.string() + ": " + why;
    }
    return false;
}

// The snapshot written into a new image, as DOS writes a copy of it.
void writeInto(di::FatImage& image, const DisketteSnapshot& snapshot) {
    for (const auto& e : snapshot.entries) {
        if (e.isDirectory) {
            image.makeDirectory(e.path);
        } else {
            image.writeFile(e.path, e.content);
        }
        if (e.keepsMoreThanArchive()) image.setAttributes(e.path, e.attributes);
    }
    image.setVolumeLabel(snapshot.volumeLabel);
}

}  // namespace

bool makeBlankImage(const fs::path& image, std::string& error) { return saveNew(image, di::FatImage::blank(), error); }

// The image of a folder diskette, built in memory; nullopt with the error
// when the folder does not fit one or cannot be read.
std::optional<di::FatImage> buildImage(const fs::path& folder, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder diskette";
        return std::nullopt;
    }
    // An image holds only what DOS sees: a folder with more would lose it.
    std::string lost = firstEntryOutOfReach(folder, kLongestDosPath);
    if (!lost.empty()) {
        error = lost + ": " + whyOutOfReach(lost) + ", and the image would leave it out";
        return std::nullopt;
    }
    Drive source('A', nullptr);
    source.mount(folder, std::nullopt);
    di::FatImage out = di::FatImage::blank();
    try {
        writeInto(out, readDiskette(source));
    } catch (const DiskError& e) {
        error = "cannot read " + e.name + " in " + folder.string();
        return std::nullopt;
    } catch (const di::ImageError& e) {
        if (e.code() == di::ImageErrc::RootFull) {
            error = "its root holds more than 112 entries";
        } else if (e.code() == di::ImageErrc::DiskFull) {
            error = "it holds more than a 360 KB diskette";
        } else {
            error = std::string(di::describe(e.code())) + " (" + e.where() + ")";
        }
        return std::nullopt;
    }
    return out;
}

bool exportFolderAsImage(const fs::path& folder, const fs::path& image, std::string& error) {
    std::optional<di::FatImage> out = buildImage(folder, error);
    return out && saveNew(image, *out, error);
}

bool folderFitsImage(const fs::path& folder, std::string& error) { return buildImage(folder, error).has_value(); }

bool imageIsSound(const fs::path& image, std::string& error) {
    std::error_code ec;
    if (fs::file_size(image, ec) != di::kImageBytes) {
        error = di::describe(di::ImageErrc::WrongImageSize);
        return false;
    }
    std::string bytes;
    if (!readHostFile(image, bytes, error)) return false;
    try {
        di::FatImage::fromBytes(std::move(bytes));
    } catch (const di::ImageError& e) {
        error = std::string(di::describe(e.code())) + (e.where().empty() ? "" : " (" + e.where() + ")");
        return false;
    }
    return true;
}

}  // namespace mivo
