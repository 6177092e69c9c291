// The diskette image reader on arbitrary bytes. A short input is the start of
// an image, the rest zeros; a longer one is taken as it is and must be refused.
// Invariants: a refused image is refused as damage; an accepted one lists and
// reads back every file at its entry's size; and every change to it either is
// refused, leaving the image as it was, or leaves an image that is accepted again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "drives/disk_image/fat12_geometry.h"
#include "drives/disk_image/fat_image.h"
#include "drives/disk_image/volume_check.h"

namespace {

using namespace mivo::disk_image;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void readAll(const FatImage& image, const std::string& dir) {
    for (const DirEntryInfo& e : image.list(dir)) {
        std::string path = dir + "\\" + e.name;
        try {
            if (e.isDirectory()) {
                readAll(image, path);
            } else {
                std::optional<DirEntryInfo> found = image.find(path);
                check(found.has_value());
                check(image.readFile(path).size() == found->size);
            }
        } catch (const ImageError& err) {
            // Only a name that is no valid DOS name may be out of reach.
            check(err.code() == ImageErrc::InvalidName);
        }
    }
}

template <class Change>
void tryChange(FatImage& image, Change change) {
    static std::string before;
    before.assign(image.bytes());
    try {
        change(image);
    } catch (const ImageError& e) {
        check(!isDamage(e.code()));
        check(image.bytes() == before);
        return;
    }
    try {
        checkVolume(image.bytes());
    } catch (const ImageError&) {
        __builtin_trap();  // the change broke a sound image
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() < kImageBytes) bytes.resize(kImageBytes, '\0');
    std::optional<FatImage> opened;
    try {
        opened = FatImage::fromBytes(bytes);
    } catch (const ImageError& e) {
        check(isDamage(e.code()));
        return 0;
    }
    check(size <= kImageBytes);
    FatImage& image = *opened;
    check(image.freeBytes() <= kDataBytes);
    readAll(image, "");

    std::string firstFile, firstDir;
    for (const DirEntryInfo& e : image.list("")) (e.isDirectory() ? firstDir : firstFile) = e.name;
    const std::string content(size % 5000, 'x');
    tryChange(image, [&](FatImage& i) { i.writeFile("FUZZ.TXT", content); });
    tryChange(image, [&](FatImage& i) { i.makeDirectory("FUZZDIR"); });
    tryChange(image, [&](FatImage& i) { i.writeFile("FUZZDIR\\INNER.DAT", content); });
    if (!firstFile.empty()) {
        tryChange(image, [&](FatImage& i) { i.writeFile(firstFile, "replaced"); });
        tryChange(image, [&](FatImage& i) { i.rename(firstFile, "RENAMED.X"); });
        tryChange(image, [&](FatImage& i) { i.removeFile("RENAMED.X"); });
    }
    if (!firstDir.empty()) {
        tryChange(image, [&](FatImage& i) { i.writeFile(firstDir + "\\NEW.TXT", content); });
        tryChange(image, [&](FatImage& i) { i.removeDirectory(firstDir); });
    }
    // A label moved as DISKCOPY and FORMAT move it: set, read back, taken away.
    tryChange(image, [&](FatImage& i) { i.setVolumeLabel("FUZZ LABEL"); });
    (void)image.volumeLabel();
    tryChange(image, [&](FatImage& i) { i.setVolumeLabel(""); });
    tryChange(image, [&](FatImage& i) { i.removeFile("FUZZDIR\\INNER.DAT"); });
    tryChange(image, [&](FatImage& i) { i.removeDirectory("FUZZDIR"); });
    readAll(image, "");
    return 0;
}
