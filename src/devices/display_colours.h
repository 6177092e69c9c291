// The 16 colours of the Mivo's text display as red, green and blue:
// components 00, 55, AA and FF, with brown (6) as AA5500. Every front-end
// that shows colours (the terminal, the picture) takes them from here.
#pragma once
#include <array>
#include <cstdint>

namespace mivo {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

const std::array<Rgb, 16>& textPalette();

}  // namespace mivo
