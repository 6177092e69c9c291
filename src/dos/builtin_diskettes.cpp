// First form of the shelf: the options diskette with the files the resume
// batch names, and a blank diskette.
#include "dos/builtin_diskettes.h"

namespace mivo {

const std::vector<DisketteImage>& builtinDiskettes() {
    static const std::vector<DisketteImage> images = {
        {kOptionsDisketteName,
         {{"ZORORUR.COM", "ZORORUR"},
          {"VIRTDRV.COM", "VIRTDRV"},
          {"ZORORUR.DOC", "Mivo memory options: technical reference\r\n\x1a"},
          {"OPTSET/OPTSET.BAT", "SIZEUP\r\nQSEL\r\n\x1a"},
          {"OPTSET/SIZEUP.EXE", "SIZEUP"},
          {"OPTSET/QSEL.EXE", "QSEL"}}},
        {"blank1", {}},
    };
    return images;
}

}  // namespace mivo
