/*
 * Builds the options diskette: the system files that make it bootable, then the installer's own
 * files.
 */
#include "dos/builtin_diskettes/contents.h"
#include "installer_diskette/options_diskette.h"

namespace mivo {

DisketteImage optionsDiskette(std::string name) {
    DisketteImage d{std::move(name), {}};
    addSystemFiles(d);
    for (auto& file : optionsDisketteFiles()) d.files.push_back(std::move(file));
    return d;
}

}  // namespace mivo
