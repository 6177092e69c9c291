// The title screen: the logo built in two passes, the framed title panel and
// the notice, then the first run's hand-off.
#include <array>
#include <string_view>

#include "console/screen_table.h"
#include "handoff/resume_batch.h"
#include "screens/screens.h"

namespace mivo {
namespace {

constexpr unsigned char kHalfBlock = 220;
constexpr int kLogoTop = 4;
constexpr int kLogoRows = 8;
constexpr int kPanelRow = 14;

// The logo as it looks, one string per screen row (4 to 11): '#' is a lower
// half block, anything else a blank. It spells "Mivo".
// clang-format off
constexpr std::array<std::string_view, kLogoRows> kLogoPicture = {
    "                                        ",
    "    ##     ##  ##                       ",
    "    ###   ###                           ",
    "    ## # # ##  ##  ##    ##   #####     ",
    "    ##  #  ##  ##   ##  ##   ##   ##    ",
    "    ##     ##  ##    ####    ##   ##    ",
    "    ##     ##  ##     ##      #####     ",
    "                                        ",
};
// clang-format on

// The logo table: 320 codes stored column by column, top row first.
constexpr std::array<unsigned char, 320> makeLogoTable() {
    std::array<unsigned char, 320> t{};
    for (int col = 0; col < 40; ++col)
        for (int row = 0; row < kLogoRows; ++row)
            t[col * kLogoRows + row] = kLogoPicture[row][col] == '#' ? kHalfBlock : ' ';
    return t;
}
constexpr auto kLogoTable = makeLogoTable();

// clang-format off
constexpr std::array<std::string_view, 4> kNotice = {
    " Mivo Memory Options Installation 1.0",
    " Copyright (C) Mivo Computer Works",
    " For use with Mivo computers and DOS.",
    " All rights reserved 1987-1988",
};
// clang-format on
static_assert(kNotice[0].size() == 37 && kNotice[1].size() == 34 && kNotice[2].size() == 37 && kNotice[3].size() == 30);

void putAt(Console& c, int row, int col, unsigned char code) {
    c.moveCursor(row, col);
    c.print(std::string(1, static_cast<char>(code)), Ending::Continued);
}

}  // namespace

Step titleScreen(Run& run) {
    Console& c = run.console;
    Palette& p = run.state.palette;
    c.setTextMode40();
    c.setColour(15, p.background, p.background);
    c.clearScreen();

    for (int col = 1; col <= 40; ++col)
        for (int row = kLogoTop; row < kLogoTop + kLogoRows; ++row) putAt(c, row, col, kHalfBlock);
    std::size_t next = 0;
    for (int col = 1; col <= 40; ++col)
        for (int row = kLogoTop; row < kLogoTop + kLogoRows; ++row) putAt(c, row, col, kLogoTable[next++]);

    // The panel's frame: its edge in the box-edge colour, its inside solid
    // black, all on a black background.
    p.boxEdge = 5;
    c.moveCursor(kPanelRow, 1);
    c.setColour(p.boxEdge, 0);
    // clang-format off
    playLines(c, {
        {0, {{p.boxEdge, "╔═════════════════════════════════════╗"}}},
        {0, {{p.boxEdge, "║"}, {0, "█████████████████████████████████████"}, {p.boxEdge, "║"}}},
        {0, {{p.boxEdge, "║"}, {0, "█████████████████████████████████████"}, {p.boxEdge, "║"}}},
        {0, {{p.boxEdge, "╚═════════════════════════════════════╝"}}},
    });
    // clang-format on

    c.setColour(15);
    c.moveCursor(kPanelRow + 1, 11);
    c.print("Mivo Memory Options");
    c.moveCursor(kPanelRow + 2, 11);
    c.print("   Installation");

    c.setColour(11, 1, 1);
    c.moveCursor(kPanelRow + 5, 1);
    for (auto line : kNotice) c.print(line);
    return configureAndHandOff(run);
}

}  // namespace mivo
