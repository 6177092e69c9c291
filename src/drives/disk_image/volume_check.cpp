#include "drives/disk_image/volume_check.h"

#include <cstdint>
#include <set>
#include <vector>

#include "drives/disk_image/boot_sector.h"
#include "drives/disk_image/directory.h"
#include "drives/disk_image/fat12_geometry.h"
#include "drives/disk_image/fat_table.h"
#include "drives/disk_image/image_error.h"

namespace mivo::disk_image {
namespace {

class Walk {
  public:
    explicit Walk(const std::string& image) : image_(image), claimed_(kLastCluster + 1, false) {}

    // Each directory claims its own chain before its entries are looked at, so
    // a directory that leads back to an ancestor is a cross-link, not a cycle.
    void directory(std::uint16_t cluster, const std::string& path) {
        if (cluster != kRootCluster) claim(clusterChain(image_, cluster, path), path);
        Directory dir = openDirectory(image_, cluster, path);
        // A second entry of one name could never be reached, and changing the
        // first would uncover it.
        std::set<ShortName> names;
        for (const Entry& e : usedEntries(image_, dir)) {
            if (!isListed(e.record)) continue;
            std::string name = path + (path == "\\" ? "" : "\\") + unpackName(e.record.name);
            if (!names.insert(foldedName(e.record.name)).second) throw ImageError(ImageErrc::DuplicateName, name);
            if (e.record.attributes & kAttrDirectory) {
                // Cluster 0 stands for the root: a subdirectory there would hold itself.
                if (e.record.cluster == kRootCluster) throw ImageError(ImageErrc::EntryPastEnd, name);
                directory(e.record.cluster, name);
            } else
                file(e.record, name);
        }
    }

  private:
    void file(const DirRecord& r, const std::string& name) {
        if (r.size > kDataBytes) throw ImageError(ImageErrc::SizeMismatch, name);
        if (r.size == 0 || r.cluster == 0) {
            if (r.size != 0 || r.cluster != 0) throw ImageError(ImageErrc::SizeMismatch, name);
            return;
        }
        std::vector<std::uint16_t> chain = clusterChain(image_, r.cluster, name);
        claim(chain, name);
        if (chain.size() != (r.size + kClusterBytes - 1) / kClusterBytes)
            throw ImageError(ImageErrc::SizeMismatch, name);
    }

    void claim(const std::vector<std::uint16_t>& chain, const std::string& owner) {
        for (std::uint16_t c : chain) {
            if (claimed_[c]) throw ImageError(ImageErrc::CrossLinked, owner);
            claimed_[c] = true;
        }
    }

    const std::string& image_;
    std::vector<bool> claimed_;
};

}  // namespace

void checkVolume(const std::string& image) {
    checkBootSector(image);
    Walk(image).directory(kRootCluster, "\\");
}

}  // namespace mivo::disk_image
