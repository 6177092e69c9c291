#include "dos/builtin_diskettes/builtin_diskettes.h"

#include "dos/builtin_diskettes/contents.h"

namespace mivo {

DisketteImage blankDiskette(std::string name) { return DisketteImage{std::move(name), {}}; }

const std::vector<std::string>& builtinDisketteNames() {
    static const std::vector<std::string> names = {kOptionsDisketteName, kDosDisketteName,
                                                   kApplicationDisketteName, "blank1", "blank2"};
    return names;
}

const std::vector<DisketteImage>& builtinDiskettes() {
    static const std::vector<DisketteImage> images = {
        optionsDiskette(kOptionsDisketteName), dosDiskette(kDosDisketteName),
        applicationDiskette(kApplicationDisketteName), blankDiskette("blank1"), blankDiskette("blank2"),
    };
    return images;
}

}  // namespace mivo
