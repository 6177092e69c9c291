// The Mivo's pace as the front-ends play it: how long a busy pause lasts (in
// the headless front's virtual time too), and in real time how fast it draws
// and how often frames go out.
#pragma once
#include <optional>

#include "devices/screen.h"

namespace mivo {

// Frames are drawn at most this often.
inline constexpr double kFrameSeconds = 1.0 / 30;
// A count of a program's busy pause.
inline constexpr double kSecondsPerCount = 0.00005;

// The drawing speed: a cell written at a new place (a statement of the
// program) takes kPlacedCellSeconds, one that follows the cell before it (the
// rest of a printed text) much less. The time a cell takes is owed, not slept
// at once: the front-end serves its window or terminal (frames, keys) only
// once the debt is a frame long.
class CellPace {
  public:
    static constexpr double kPlacedCellSeconds = 0.0015;
    static constexpr double kFollowingCellSeconds = 0.00025;

    // A cell was written at the cursor of `screen` at the time `now` (the
    // front-end's clock, in seconds). Returns the time until which the
    // front-end serves before the program goes on, or nothing: it goes on now.
    std::optional<double> cellWritten(const Screen& screen, double now);

    // The run ends where it is (a restart, power-off): what it owed goes.
    void reset() { paceUntil_ = 0; }

  private:
    double paceUntil_ = 0;
    int lastRow_ = 0;
    int lastCol_ = 0;
};

}  // namespace mivo
