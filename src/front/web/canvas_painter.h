// The screen on the page's canvas: the one renderer's picture (the same as
// --png's), its colour numbers turned into RGBA.
#pragma once
#include <cstdint>
#include <vector>

#include "devices/screen.h"
#include "front/picture/psf_font.h"

namespace mivo {

class CanvasPainter {
  public:
    explicit CanvasPainter(const PsfFont& font) : font_(font) {}
    void paint(const Screen& screen);

  private:
    const PsfFont& font_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace mivo
