/*
 * Plays rows of coloured pieces through the console: a line first moves down to its row, then
 * prints its pieces with no line end between them, and its own ending comes last.
 */
#include "console/screen_table.h"

#include "devices/cp437.h"

namespace mivo {

// The row must be 24 at most: line ends scroll at row 24, so a loop towards a lower row would not
// end.
void toRow(Console& console, int row) {
    while (console.row() < row) console.lineEnd();
}

void playPiece(Console& console, const Piece& piece, Ending ending) {
    if (piece.colour != kKeep) console.setColour(piece.colour);
    if (piece.column > 0) console.tabTo(piece.column);
    std::string text = cp437(piece.text);
    std::size_t start = 0;
    while (start < text.size()) {
        // A text such as a"b goes out in three prints, so the console's test for room on the row
        // is made for each part.
        std::size_t q = text.find('"', start);
        if (q == std::string::npos) {
            console.print(std::string_view(text).substr(start), Ending::Continued);
            break;
        }
        if (q > start) console.print(std::string_view(text).substr(start, q - start), Ending::Continued);
        console.print("\"", Ending::Continued);
        start = q + 1;
    }
    if (ending != Ending::Continued) console.print("", ending);
}

void playLine(Console& console, const Line& line) {
    if (line.row > 0) toRow(console, line.row);
    for (const Piece& p : line.pieces) playPiece(console, p);
    console.print("", line.ending);
}

void playLines(Console& console, std::initializer_list<Line> lines) {
    for (const Line& l : lines) playLine(console, l);
}

}  // namespace mivo
