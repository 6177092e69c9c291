/*
 * Builds each screen line from left to right as left diskette, gap, right diskette, and then ends
 * it. Nothing here sets a row or column, so the pair starts at the cursor and lines up only while
 * each part keeps its width.
 */
#include "screens/diskette_outline.h"

namespace mivo {
namespace {

constexpr std::string_view kGap = "            ";

void playInside(Console& c, int frame, const DisketteRow& row) {
    if (row.text.empty()) {
        playPiece(c, {frame, "├───────────┤"});
        return;
    }
    playPiece(c, {frame, "│"});
    playPiece(c, {row.colour, row.text});
    playPiece(c, {frame, "│"});
}

void playEdges(Console& c, int leftFrame, int rightFrame, std::string_view edge) {
    playPiece(c, {leftFrame, edge});
    playPiece(c, {leftFrame, kGap});
    playPiece(c, {rightFrame, edge});
    c.lineEnd();
}

}  // namespace

void playDiskettePair(Console& c, int leftFrame, int rightFrame, std::initializer_list<DiskettePairRow> rows) {
    playEdges(c, leftFrame, rightFrame, "┌───────────┐");
    for (const DiskettePairRow& row : rows) {
        playInside(c, leftFrame, row.left);
        // Pieces given for the gap must fill the same 12 columns, or the right diskette shifts:
        // the completion diagram's hidden bars take 2 + 10.
        if (row.between.size() == 0) playPiece(c, {leftFrame, kGap});
        for (const Piece& piece : row.between) playPiece(c, piece);
        playInside(c, rightFrame, row.right);
        c.lineEnd();
    }
    playEdges(c, leftFrame, rightFrame, "└───────────┘");
}

}  // namespace mivo
