#include "dos/builtin_diskettes/builtin_diskettes.h"

#include "dos/builtin_diskettes/contents.h"

namespace mivo {

DisketteImage blankDiskette(std::string name) { return DisketteImage{std::move(name), {}}; }

const std::vector<std::string>& builtinDisketteNames() {
    static const std::vector<std::string> names = {kOptionsDisketteName, kDosDisketteName, kApplicationDisketteName,
                                                   "blank1", "blank2"};
    return names;
}

const std::vector<DisketteImage>& builtinDiskettes() {
    static const std::vector<DisketteImage> images = [] {
        std::vector<DisketteImage> all = originalDiskettes();
        all.push_back(blankDiskette("blank1"));
        all.push_back(blankDiskette("blank2"));
        return all;
    }();
    return images;
}

const std::vector<DisketteImage>& originalDiskettes() {
    static const std::vector<DisketteImage> images = [] {
        std::vector<DisketteImage> all = {optionsDiskette(kOptionsDisketteName), dosDiskette(kDosDisketteName),
                                          applicationDiskette(kApplicationDisketteName)};
        // The installer's diskette and DOS come with the tab closed: nothing
        // is meant to be written on them, and a forgotten swap must not.
        all[0].writeProtected = true;
        all[1].writeProtected = true;
        return all;
    }();
    return images;
}

}  // namespace mivo
