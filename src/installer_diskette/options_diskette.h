// The Memory Options diskette, the installer's own. It boots: CONFIG.SYS sets
// up the memory disk C:, and AUTOEXEC.BAT sets the command search path to
// \UTIL (MODE, MORE and PRINT), copies VOMEM to C:, makes C:
// current, starts the first run of VOMEM, and then runs C:START.BAT, which
// that run has written, from its first line.
#pragma once
#include <string>
#include <vector>

#include "shelf/machine_folder.h"

namespace mivo {

// Its files after the system files that every bootable diskette carries.
std::vector<DisketteImage::File> optionsDisketteFiles();

// ZORORUR.DOC, the technical reference document on it.
std::string zororurDocText();

}  // namespace mivo
