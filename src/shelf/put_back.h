// The diskettes a new shelf holds, put back: whether the shelf's diskette of
// a name still holds what it came with, and putting it back as it came with
// the one there now kept on the shelf under a new name.
#pragma once
#include <string>

#include "shelf/machine_folder.h"

namespace mivo {

// Whether the shelf's diskette named `original.name` (the folder, or else the
// image, as MachineFolder::disketteMedia finds it) holds what `original`
// holds: the same directories and the same files, byte for byte, and nothing
// else (a host entry DOS does not see counts as something else). False when
// it is missing or cannot be read whole. The write-protect tab is not looked at.
bool shelfDisketteAsShipped(const MachineFolder& folder, const DisketteImage& original);

// Puts `original` back on the shelf under its name: the folder or image there
// now (if any) is renamed to the first unused name NAME-oldN, tab and all,
// then `original` is written in its place (tab as it ships). `keptAs` is the
// new name, empty when there was nothing to keep. False with `error` when it
// cannot be done; the diskette that was there is then under its own name
// again, or, if even that fails, under `keptAs`.
bool putBackDiskette(const MachineFolder& folder, const DisketteImage& original, std::string& keptAs,
                     std::string& error);

}  // namespace mivo
