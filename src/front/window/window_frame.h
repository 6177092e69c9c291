// What the window shows, as pixels: the Mivo screen exactly as --png draws
// it (the one picture renderer), the machine menu drawn over it in the
// Mivo's own cells, and under it a status bar in the same font. Pure: the
// window only copies the frame out, scaled by a whole number.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/screen.h"
#include "front/common/menu_view.h"
#include "front/common/settings.h"
#include "front/common/status_view.h"
#include "front/picture/psf_font.h"
#include "front/picture/screen_picture.h"

namespace mivo {

inline constexpr int kStatusBarHeight = 20;  // a row of 8x16 cells and 2 pixels above and below
inline constexpr int kStatusColumns = kPictureWidth / 8;
inline constexpr int kFrameWidth = kPictureWidth;
inline constexpr int kFrameHeight = kPictureHeight + kStatusBarHeight;

// The status bar's text, kStatusColumns code page 437 characters: the drive
// light's place, drive A: and Caps Lock on the left, the keys on the right.
std::string statusText(const StatusView& view);

// The screen with `menu` drawn over it: a framed box in the middle, the
// selected entry highlighted; the cursor is hidden under it.
Screen screenWithMenu(const Screen& screen, const MenuView& menu);

// The whole frame, kFrameWidth x kFrameHeight pixels as 0xRRGGBB; with
// `flashed` the status bar in inverted colours (the visual bell).
std::vector<std::uint32_t> drawFrame(const Screen& screen, const StatusView& status, const PsfFont& font,
                                     bool flashed = false);

// The largest whole scale at which the frame fits `width` x `height` (at least 1).
int frameScale(int width, int height);

// Where the frame goes in a `width` x `height` area, centred: scaled by
// frameScale (Whole), or as large as fits keeping its shape (Fill).
struct FrameRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const FrameRect&) const = default;
};
FrameRect frameRect(int width, int height, WindowScale scale);

// Copies `frame` into a `width` x `height` area of pixels (`pitch` pixels a
// row) at frameRect, each pixel the nearest of the frame's (sharp at any
// size), black around it.
void scaleFrame(const std::vector<std::uint32_t>& frame, std::uint32_t* out, int width, int height, int pitch,
                WindowScale scale = WindowScale::Whole);

}  // namespace mivo
