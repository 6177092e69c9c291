// The memory option descriptions: seven information screens, shown one after
// another. The fifth offers the two video-buffer screens (PgDn) or skips them,
// and records the choice for the option walkthrough.
#include "console/key_idioms.h"
#include "console/screen_table.h"
#include "devices/key_names.h"
#include "screens/screens.h"

namespace mivo {
namespace {

// Declared ahead because the screens are defined in the order they are shown, so a screen names
// its successor before that one is defined. To insert a screen, change the step its predecessor
// returns as well.
Step memoryExpansionScreen(Run& run);
Step memoryDiskScreen1(Run& run);
Step memoryDiskScreen2(Run& run);
Step videoBufferOffer(Run& run);
Step videoBufferScreen(Run& run);
Step bufferSizeTable(Run& run);

// The next screen is returned as a Step, not called, so this one has finished before it runs. Rows
// 15 and 17 name no colour and take over the highlight from row 13, which keeps the three options
// alike.
Step descriptionScreen(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.clearScreen();
    c.setColour(p.frame);
    // Padded to the 21 characters titleBox requires: 3 blanks, 11 letters, 7 blanks. A different
    // word needs different padding.
    titleBox(run, "   DESCRIPTION       ");
    // clang-format off
    playLines(c, {
        {9, {{p.body, "This section explains how each"}}},
        {10, {{kKeep, "memory option may be used."}}},
        {13, {{p.highlight, "   -MEMORY EXPANSION"}}},
        {15, {{kKeep, "   -MEMORY DISK"}}},
        {17, {{kKeep, "   -VIDEO BUFFER SIZE"}}},
    });
    // clang-format on
    run.console.continueToKey(run.palette().prompt);
    return Step{memoryExpansionScreen};
}

// The third value in the heading's piece is its column: 16 characters from column 12 end in column
// 27 of 40. Row 9 ends in the highlight colour, so row 10 must name the body colour again before
// row 11 can keep it.
Step memoryExpansionScreen(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.clearScreen();
    // clang-format off
    playLines(c, {
        {1, {{12, "MEMORY EXPANSION", 12}}},
        {5, {{p.body, "The "}, {p.highlight, "\"MEMORY EXPANSION OPTION\""}, {p.body, " allows"}}},
        {6, {{kKeep, "programs and applications requiring"}}},
        {7, {{kKeep, "more than 128KB of user memory to"}}},
        {8, {{kKeep, "operate on the Mivo. For these"}}},
        {9, {{kKeep, "programs, select the"}, {p.highlight, "\"MEMORY EXPANSION\""}}},
        {10, {{p.body, "option on your new enhanced DOS Backup"}}},
        {11, {{kKeep, "diskette."}}},
    });
    // clang-format on
    run.console.continueToKey(run.palette().prompt);
    return Step{memoryDiskScreen1};
}

Step memoryDiskScreen1(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.setColour(12);
    c.clearScreen();
    // clang-format off
    playLines(c, {
        {1, {{12, "MEMORY DISK ", 14}}},
        {5, {{p.body, "The "}, {p.highlight, "\"MEMORY EXPANSION with MEMORY DISK\""}}},
        {6, {{p.body, "option simulates a second diskette"}}},
        {7, {{kKeep, "drive. The memory disk transfers"}}},
        {8, {{kKeep, "information much faster than a"}}},
        {9, {{kKeep, "standard diskette drive."}}},
        {12, {{kKeep, "The memory disk is referred to as"}}},
        {13, {{kKeep, "drive "}, {p.highlight, "\"C:\""}, {p.body, ". This drive letter can then"}}},
        {14, {{kKeep, "be used with DOS commands when"}}},
        {15, {{kKeep, "you want to access the memory disk."}}},
    });
    // clang-format on
    run.console.continueToKey(run.palette().prompt);
    return Step{memoryDiskScreen2};
}

// The paragraph runs in colour 15, not the palette's body colour: row 2 ends in 15 and rows 3 to 8
// keep whatever is current.
Step memoryDiskScreen2(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.clearScreen();
    // clang-format off
    playLines(c, {
        {2, {{p.body, "It is "}, {p.highlight, "\"important\""}, {15, " to note that Memory"}}},
        {3, {{kKeep, "Disk is not for permanent storage. If"}}},
        {4, {{kKeep, "your Mivo is powered off, the"}}},
        {5, {{kKeep, "information stored in the memory disk"}}},
        {6, {{kKeep, "is lost. To save the information in"}}},
        {7, {{kKeep, "the Memory Disk, copy it to the"}}},
        {8, {{kKeep, "standard diskette drive (A:)."}}},
        {12, {{12, "EXAMPLE: "}, {p.highlight, "C> COPY (filename) A:"}}},
    });
    // clang-format on
    run.console.continueToKey(run.palette().prompt);
    return Step{videoBufferOffer};
}

// The offer: PgDn (or anything whose last character is code 81) takes the two
// video-buffer screens; every other key goes straight on to OPTSET.
Step videoBufferOffer(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    // Row 3 opens with kKeep, so the body colour has to be current before the table is played.
    c.setColour(p.body);
    c.clearScreen();
    // clang-format off
    playLines(c, {
        {3, {{kKeep, "The next section explains the video"}}},
        {4, {{kKeep, "buffer and how it is adjusted to allow "}}},
        {5, {{kKeep, "for "}, {p.highlight, "\"ENHANCED GRAPHICS\""}, {p.body, " modes."}}},
        {8, {{kKeep, "If you are just getting started"}}},
        {9, {{kKeep, "with your Mivo, you can bypass this"}}},
        {10, {{kKeep, "section by pressing the space bar."}}},
        {11, {{kKeep, "Return to it later if you would like to"}}},
        {12, {{kKeep, "understand the use of the video buffer."}}},
    });
    // clang-format on
    c.setColour(p.option);
    // The line played next gives row 0, which leaves the position to the cursor, so it has to be
    // placed here first.
    c.moveCursor(21, 1);
    // 40 characters: the row is full, and the line is not ended.
    playLine(c, {0, {{kKeep, "Press \"Fn-PgDn\" for video buffer section"}}, Ending::Continued});
    // Stored for either answer, so going through the review again replaces an earlier choice. The
    // walkthrough reads it later: PgDn gives true and 7 options, the space bar (code 32) gives
    // false and 3. A capital Q is also code 81 and counts as PgDn.
    run.state.videoSectionChosen = keyCode(c.continueToKey(p.prompt, WaitIdiom::ReadKey)) == kSkipPathKeyCode;
    // Both ways meet again at the OPTSET instructions; the video way gets there after the buffer
    // size table.
    return run.state.videoSectionChosen ? Step{videoBufferScreen} : Step{optsetInstructions};
}

Step videoBufferScreen(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.setColour(12);
    c.clearScreen();
    c.moveCursor(1, 1);
    playLine(c, {1, {{12, "VIDEO BUFFER", 14}}});
    c.moveCursor(3, 1);
    // The heading leaves colour 12 current and rows 3 to 12 name none, so without this the
    // paragraph would appear in the heading's colour. Row 13 mixes colours but ends in the body
    // colour for rows 14 and 15; its pieces add up to 38 of the 40 columns.
    c.setColour(p.body);
    // clang-format off
    playLines(c, {
        {3, {{kKeep, "The video buffer is a part of memory"}}},
        {4, {{kKeep, "set aside for Mivo graphics. The"}}},
        {5, {{kKeep, "default size of the Mivo buffer is"}}},
        {6, {{kKeep, "16KB. If you choose, you may increase"}}},
        {7, {{kKeep, "the size of the buffer. You will need"}}},
        {8, {{kKeep, "to do this when your application"}}},
        {9, {{kKeep, "requires the enhanced graphic modes"}}},
        {10, {{kKeep, "available in BASIC."}}},
        {12, {{kKeep, "There are 3 buffer sizes available:"}}},
        {13,
         {{p.highlight, "\"NORMAL\""},
          {p.body, ", "},
          {p.highlight, "\"ENHANCED\""},
          {p.body, " and "},
          {p.highlight, "\"COMPATIBLE\""},
          {p.body, "."}}},
        {14, {{kKeep, "The following screen will show the"}}},
        {15, {{kKeep, "different video capabilities."}}},
    });
    // clang-format on
    run.console.continueToKey(run.palette().prompt);
    return Step{bufferSizeTable};
}

// The three buffer sizes: name from column 1, size from column 13, the modes
// from column 21, one mode a row.
Step bufferSizeTable(Run& run) {
    Console& c = run.console;
    // Both locals hold colours, not sizes or mode numbers. Each piece of the table names its
    // colour and column, so no row depends on the one before it.
    const int size = run.palette().highlight;
    const int modes = run.palette().body;
    c.setColour(12);
    // The mode column has 20 columns left, from 21 to 40; the longest entry, "ALL ENHANCED MODES",
    // takes 18. The page rows divide up the buffer size: 96KB is 3 pages of 32KB or 6 of 16KB.
    c.clearScreen();
    // clang-format off
    playLines(c, {
        {2, {{12, "NORMAL", 1}, {size, "16KB", 13}, {modes, "ALL TEXT MODES", 21}}},
        {3, {{modes, "160X200 16 COLOR", 21}}},
        {4, {{modes, "320X200  4 COLOR", 21}}},
        {5, {{modes, "640X200  2 COLOR", 21}}},
        {8, {{12, "ENHANCED", 1}, {size, "32KB", 13}, {modes, "ALL NORMAL MODES", 21}}},
        {9, {{modes, "320X200 16 COLOR", 21}}},
        {10, {{modes, "640X200  4 COLOR", 21}}},
        {11, {{modes, "1 32KB PAGE", 21}}},
        {12, {{modes, "2 16KB PAGES", 21}}},
        {15, {{12, "COMPATIBLE", 1}, {size, "96KB", 13}, {modes, "ALL NORMAL MODES", 21}}},
        {16, {{modes, "ALL ENHANCED MODES", 21}}},
        {17, {{modes, "3 32KB PAGES", 21}}},
        {18, {{modes, "6 16KB PAGES", 21}}},
    });
    // clang-format on
    run.console.continueToKey(run.palette().prompt);
    return Step{optsetInstructions};
}

}  // namespace

// The one way into the chain from outside, used by the completion screen for its "R" key. It calls
// the first screen directly, so the Step it returns already leads to the second.
Step optionDescriptions(Run& run) { return descriptionScreen(run); }

}  // namespace mivo
