// The two OPTSET instruction screens and the option walkthrough: one screen
// headed "REMEMBER!" that shows the memory options one at a time, a diskette
// labelled with the option and beside it the uses the option suits.
#include <array>
#include <initializer_list>
#include <string_view>

#include "console/key_idioms.h"
#include "console/screen_table.h"
#include "devices/cp437.h"
#include "installer_model/option_labels.h"
#include "screens/screens.h"

namespace mivo {
namespace {

// The uses an option suits: blocks A to E, printed in this order from row 7
// for the options whose bit is set. An empty text is a blank line.
struct BenefitBlock {
    unsigned options;  // bit i: shown for option i
    int colour;
    std::array<std::string_view, 6> lines;
    int lineCount;
    bool promptColourLast;  // the prompt colour is set before the last (blank) line
};
constexpr unsigned bits(std::initializer_list<int> indices) {
    unsigned b = 0;
    for (int i : indices) b |= 1u << i;
    return b;
}
constexpr std::array<BenefitBlock, 5> kBenefitBlocks = {{
    {bits({0}),
     13,
     {"- Software designed", "  specifically for", "  a 128KB Mivo", "", "- Running most  ", "  BASIC programs"},
     6,
     false},
    {bits({1, 2, 3, 4, 5, 6}), 10, {"- Software requiring", "  more than 128KB of", "  memory        ", ""}, 4, false},
    {bits({1, 2, 3, 4, 5, 6}), 10, {"- Daily operations", "  using full avail-", "  able memory", ""}, 4, false},
    {bits({3, 4, 5, 6}), 14, {"- Software", "  requiring enhanced", "  graphics", ""}, 4, false},
    {bits({2, 4, 6}), 12, {"- A temporary", "  diskette drive", ""}, 3, true},
}};

Step optionWalkthrough(Run& run);

Step optsetInstructions2(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.clearScreen();
    c.setColour(15);
    // clang-format off
    playLines(c, {
        {2, {{kKeep, "To change the memory option, press"}}},
        {3, {{kKeep, "the "}, {p.highlight, "\"space bar\""}, {15, ". Continue pressing"}}},
        {4, {{kKeep, "the space bar until the memory option"}}},
        {5, {{kKeep, "you wish to use is displayed. Then   "}}},
        {6, {{kKeep, "press the "}, {p.highlight, "\"Enter\""}, {15, " key to record the"}}},
        {7, {{kKeep, "change on "}, {kKeep, "your DOS diskette."}}},
        {10, {{kKeep, "You will then be instructed to restart"}}},
        {11, {{kKeep, "your system by pressing and holding"}}},
        {12,
         {{kKeep, "the "},
          {p.highlight, "\"Ctrl\""},
          {p.body, ","},
          {p.highlight, "\"Alt\""},
          {p.body, " and "},
          {p.highlight, "\"Del\""},
          {15, " keys."}}},
        {15, {{kKeep, "This will load DOS with the new"}}},
        {16, {{kKeep, "memory option you have selected."}}},
    });
    // clang-format on
    run.console.continueToKey(run.palette().prompt);
    return Step{optionWalkthrough};
}

// The walkthrough's screen and where it stands.
class Walkthrough {
  public:
    explicit Walkthrough(Run& run) : run_(run), c_(run.console), count_(run.state.videoSectionChosen ? 7 : 3) {}

    // Heading, arrow, the two text rows and the diskette outline, then the
    // first option.
    void fullDraw() {
        const Palette& p = run_.palette();
        c_.clearScreen();
        c_.setColour(12);
        playLine(c_, {1, {{kKeep, "     REMEMBER!"}}});
        index_ = 0;
        c_.setColour(14);
        // clang-format off
        playLines(c_, {
            {2, {{kKeep, "                             ││"}}},
            {3, {{kKeep, "                            _││_"}}},
            {4, {{kKeep, "                            \\  /"}}},
            {5, {{kKeep, "                             \\/"}}},
        });
        // clang-format on
        c_.setColour(p.body);
        c_.moveCursor(3, 1);
        // clang-format off
        playLines(c_, {
            {3, {{kKeep, "Select this option to "}}},
            {4, {{kKeep, "start your Mivo for:"}}},
        });
        // clang-format on
        c_.setColour(p.diagram);
        c_.lineEnd();
        c_.lineEnd();
        // clang-format off
        playLines(c_, {
            {7, {{kKeep, "                     ┌────────────────┐"}}},
            {8, {{kKeep, "                     │                │"}}},
            {9, {{kKeep, "                     │                │"}}},
            {10, {{kKeep, "                     │                │"}}},
            {11, {{kKeep, "                     └────────────────┘"}}},
        });
        // clang-format on
        optionDraw();
    }

    // The next option: the lower benefit rows blanked in columns 1 to 20,
    // everything else overwritten in place.
    void stepToNextOption() {
        ++index_;
        for (int row = 15; row <= 20; ++row) {
            c_.moveCursor(row, 1);
            c_.print(spaces(20));
        }
        optionDraw();
    }

    bool onLastOption() const { return index_ == count_ - 1; }

  private:
    void optionDraw() {
        const Palette& p = run_.palette();
        const OptionLabel& label = kOptionLabels[static_cast<std::size_t>(index_)];
        c_.moveCursor(8, 23);
        playLine(c_, {0, {{index_ == 0 ? 13 : p.option, label.line1}}});
        c_.moveCursor(9, 23);
        playLine(c_, {0, {{14, label.line2}}});
        c_.moveCursor(10, 23);
        playLine(c_, {0, {{12, label.line3}}});

        c_.moveCursor(7, 1);
        for (const BenefitBlock& block : kBenefitBlocks) {
            if (!(block.options & (1u << index_))) continue;
            c_.setColour(block.colour);
            for (int i = 0; i < block.lineCount; ++i) {
                if (i == block.lineCount - 1 && block.promptColourLast) c_.setColour(p.prompt);
                c_.print(cp437(block.lines[static_cast<std::size_t>(i)]));
            }
        }

        c_.continuePrompt(p.prompt);
        if (onLastOption()) {
            c_.moveCursor(22, 1);
            c_.beep();
            playLine(c_, {0, {{11, "Press the \"R\" key to review or"}}});
        }
        c_.forceCapsLock();
        c_.flushKeys();
    }

    Run& run_;
    Console& c_;
    const int count_;
    int index_ = 0;
};

// Space steps on (and leaves after the last option), "R" on the last option
// starts again; every other key beeps and is read again, nothing redrawn.
Step optionWalkthrough(Run& run) {
    Walkthrough w(run);
    w.fullDraw();
    for (;;) {
        std::string key = run.console.readKey();
        if (key == " ") {
            if (w.onLastOption()) return Step{closingScreen1};
            w.stepToNextOption();
        } else if (key == kStartAgainKey && w.onLastOption()) {
            w.fullDraw();
        } else {
            run.console.beep();
        }
    }
}

}  // namespace

Step optsetInstructions(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.clearScreen();
    c.setColour(12);
    // clang-format off
    playLines(c, {
        {2, {{12, "OPTSET", 15}}},
        {5, {{15, "After loading DOS, type in the"}}},
        {6, {{kKeep, "correct date and time. Then, to"}}},
        {7, {{kKeep, "display or change the current"}}},
        {8, {{kKeep, "memory option, type the word "}}},
        {9,
         {{p.highlight, "\"OPTSET\""},
          {15, " and "},
          {kKeep, "press the "},
          {p.highlight, "\"Enter\""},
          {p.body, " key."}}},
        {12, {{12, "EXAMPLE:"}, {p.body, "  A>OPTSET"}}},
    });
    // clang-format on
    run.console.continueToKey(run.palette().prompt);
    return Step{optsetInstructions2};
}

}  // namespace mivo
