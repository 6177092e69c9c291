#include "front/terminal/pc_colours.h"

#include <array>

namespace mivo {

int terminalColourIndex(int pcColour) {
    int c = pcColour & 15;
    return (c & 0b1010) | ((c & 1) << 2) | ((c & 4) >> 2);
}

std::uint32_t pcColourRgb(int pcColour) {
    static constexpr std::array<std::uint32_t, 16> kPalette = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    return kPalette[static_cast<std::size_t>(pcColour & 15)];
}

}  // namespace mivo
