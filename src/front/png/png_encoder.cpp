/*
 * Turns a screen into PNG bytes and, if asked, into a file. The screen is drawn with the shared
 * font, encoded in memory by libpng, and only then written out, so a missing font or a failed
 * encoding never touches the target file.
 */
#include "front/png/png_encoder.h"

#include <png.h>

#include <cstring>

#include "front/common/output_file.h"
#include "front/png/font_file.h"

namespace mivo {

bool encodePng(const ScreenPicture& picture, std::string& png, std::string& error) {
    const auto& palette = textPalette();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    // Room for 16 colours of three bytes; the palette must not hold more.
    std::uint8_t colormap[16 * 3];
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colormap[i * 3] = palette[i].r;
        colormap[i * 3 + 1] = palette[i].g;
        colormap[i * 3 + 2] = palette[i].b;
    }
    // One pass into a buffer of the largest size the picture can take.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    png.assign(size, '\0');
    // size goes in as the buffer's capacity and comes back as the bytes written, which the resize
    // below relies on. The row stride of 0 means rows are packed without padding.
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, picture.pixels.data(), 0, colormap)) {
        error = std::string("cannot encode the PNG picture: ") + image.message;
        png_image_free(&image);
        return false;
    }
    png.resize(size);
    return true;
}

bool encodeScreenPng(const Screen& screen, std::string& png, std::string& error) {
    const PsfFont* font = screenFont(error);
    // Without a font, error already holds the reason from screenFont and nothing is drawn.
    return font && encodePng(drawScreen(screen, *font), png, error);
}

bool writeScreenPng(const Screen& screen, const std::filesystem::path& path, std::string& error) {
    std::string png;
    if (!encodeScreenPng(screen, png, error)) return false;
    std::string why;
    if (!writeOutputFile(path.string(), png, why)) {
        error = "cannot write the picture " + path.string() + ": " + why;
        return false;
    }
    return true;
}

}  // namespace mivo
