/*
 * Maps display colours to terminal indexes and packed RGB by their low four bits, so 17 acts as 1.
 */
#include "front/terminal/pc_colours.h"

#include "devices/display_colours.h"

namespace mivo {

int terminalColourIndex(int pcColour) {
    int c = pcColour & 15;
    // For example 1 gives 4, and 12 gives 9.
    return (c & 0b1010) | ((c & 1) << 2) | ((c & 4) >> 2);
}

std::uint32_t pcColourRgb(int pcColour) {
    const Rgb& c = textPalette()[static_cast<std::size_t>(pcColour & 15)];
    return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

}  // namespace mivo
