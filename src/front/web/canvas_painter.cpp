/*
 * Turns a screen into RGBA bytes and hands them to the page, reusing one buffer from paint to
 * paint.
 */
#include "front/web/canvas_painter.h"

#include "devices/display_colours.h"
#include "front/picture/screen_picture.h"
#include "front/web/page_bridge.h"

namespace mivo {

void CanvasPainter::paint(const Screen& screen) {
    const ScreenPicture picture = drawScreen(screen, font_);
    const auto& palette = textPalette();
    rgba_.resize(picture.pixels.size() * 4);
    std::uint8_t* out = rgba_.data();
    for (std::uint8_t colour : picture.pixels) {
        // The mask keeps the index within 0 to 15: a pixel of 0x1F takes colour 15.
        const Rgb& c = palette[colour & 0x0F];
        *out++ = c.r;
        *out++ = c.g;
        *out++ = c.b;
        *out++ = 255;
    }
    page::drawPicture(rgba_.data(), picture.width, picture.height);
}

}  // namespace mivo
