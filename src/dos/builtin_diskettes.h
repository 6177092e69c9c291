// The diskettes that come with the machine, written to the shelf on first use.
#pragma once
#include <vector>

#include "platform/machine_folder.h"

namespace mivo {

inline constexpr const char* kOptionsDisketteName = "options";

const std::vector<DisketteImage>& builtinDiskettes();

}  // namespace mivo
