// Whether the video driver SDL picked shows a window anyone can see.
#pragma once
#include <string>

namespace mivo {

// Empty when `driver` (SDL's current video driver) is fine for a window; else
// why not. SDL falls back to its offscreen or dummy driver when no display
// answers, and a window there is never seen (and never gets a key): those two
// are taken only when `requested` (SDL_VIDEODRIVER, a comma-separated list,
// null when unset) names them.
std::string invisibleDriverReason(const char* driver, const char* requested);

}  // namespace mivo
