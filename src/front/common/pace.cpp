#include "front/common/pace.h"

#include <algorithm>

namespace mivo {

std::optional<double> CellPace::cellWritten(const Screen& s, double now) {
    const int r = s.cursorRow(), c = s.cursorCol();
    // The next column of the same row, or the first column after the last
    // one: on the next row, or on the same row once the screen has scrolled.
    const bool follows = (r == lastRow_ && c == lastCol_ + 1) ||
                         (c == 1 && lastCol_ == s.columns() && (r == lastRow_ + 1 || r == lastRow_));
    lastRow_ = r;
    lastCol_ = c;
    paceUntil_ = std::max(paceUntil_, now) + (follows ? kFollowingCellSeconds : kPlacedCellSeconds);
    if (paceUntil_ - now >= kFrameSeconds) return paceUntil_;
    return std::nullopt;
}

}  // namespace mivo
