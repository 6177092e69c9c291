// Two diskettes side by side, as the backup and installation diagrams draw
// them: each a frame 13 columns wide around rows of 11 columns (a text in a
// colour, or the divider under the label), with 12 columns between them.
#pragma once
#include <initializer_list>
#include <string_view>

#include "console/screen_table.h"

namespace mivo {

// One row inside a diskette's frame: 11 columns of text (kKeep: the frame's
// colour), or the divider when the text is empty.
struct DisketteRow {
    int colour = kKeep;
    std::string_view text;
};
inline constexpr DisketteRow kDisketteDivider{};

struct DiskettePairRow {
    DisketteRow left;
    // What stands between the two; none: blanks in the left frame's colour.
    std::initializer_list<Piece> between;
    DisketteRow right;
};

// Plays the top edges, one line for each row, and the bottom edges, from the
// cursor's row down.
void playDiskettePair(Console& console, int leftFrame, int rightFrame, std::initializer_list<DiskettePairRow> rows);

}  // namespace mivo
