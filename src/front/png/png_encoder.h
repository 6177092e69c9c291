// PNG encoding of screen pictures (libpng), and writing them to files.
#pragma once
#include <filesystem>
#include <string>

#include "front/picture/screen_picture.h"

namespace mivo {

// Encodes a picture as an indexed-colour PNG with the text palette.
// Returns false with `error` when libpng fails.
bool encodePng(const ScreenPicture& picture, std::string& png, std::string& error);

// Draws the screen with the screen font and encodes it as a PNG. Returns
// false with `error` when the font is missing or libpng fails.
bool encodeScreenPng(const Screen& screen, std::string& png, std::string& error);

// Draws the screen with the screen font and writes it to `path` as every
// output file is written (front/common/output_file.h: a regular file or a new
// path replaced whole and atomically, nothing else ever renamed over).
// Returns false with `error` when the font is missing or the file cannot be
// written.
bool writeScreenPng(const Screen& screen, const std::filesystem::path& path, std::string& error);

}  // namespace mivo
