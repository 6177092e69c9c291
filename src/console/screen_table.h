// A small vocabulary for screens that are data: rows of coloured pieces,
// played through the console so the printing rules apply as they would.
//
// Texts are written in UTF-8 so the tables read as the screens look; each
// double quote in a text is printed as a piece of its own (the `quote` text),
// just as the screens print it.
#pragma once
#include <initializer_list>
#include <string_view>

#include "console/console.h"

namespace mivo {

inline constexpr int kKeep = -1;  // keep the colour in force

struct Piece {
    int colour = kKeep;
    std::string_view text;
    int column = 0;  // when set: tabTo(column) first, in the piece's colour
};

struct Line {
    int row = 0;  // when set: line ends until the cursor is on this row
    std::initializer_list<Piece> pieces;
    Ending ending = Ending::LineEnd;
};

// Prints one piece (colour, optional tab, text split at its double quotes).
void playPiece(Console& console, const Piece& piece, Ending ending = Ending::Continued);
// Prints a row: its pieces one after another, then its ending.
void playLine(Console& console, const Line& line);
void playLines(Console& console, std::initializer_list<Line> lines);
// Line ends until the cursor is on `row` (nothing when it is there or below).
void toRow(Console& console, int row);

}  // namespace mivo
