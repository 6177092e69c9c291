// The 16 colours of the PC text display, as a terminal shows them.
#pragma once
#include <cstdint>

namespace mivo {

// The terminal's colour index for a display colour 0-15 (16-31, the blinking
// ones, show as their base colour). The display numbers blue 1 and red 4,
// the terminal the other way round: bits 0 and 2 swap; bit 3 stays "bright".
int terminalColourIndex(int pcColour);

// The display's exact colour as 0xRRGGBB: components 00, 55, AA and FF, with
// brown (6) as AA5500.
std::uint32_t pcColourRgb(int pcColour);

}  // namespace mivo
