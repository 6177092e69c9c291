// The screen font read from its file (a PSF font, plain or gzip-compressed).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "front/picture/psf_font.h"

namespace mivo {

// Reads a font file. Returns nothing and sets `error` when the file is
// missing, unreadable or not a PSF font with a Unicode table.
std::optional<PsfFont> loadPsfFont(const std::filesystem::path& path, std::string& error);

// The font the pictures use: the 8x8 console font of Debian's
// console-setup-linux package (MIVO_FONT in the environment names another).
std::filesystem::path screenFontPath();

// The screen font, read once and kept; null with `error` when it cannot be read.
const PsfFont* screenFont(std::string& error);

}  // namespace mivo
