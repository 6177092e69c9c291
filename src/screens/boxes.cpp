// Drawing operations shared by several screens: the title box, the help-line
// box and the restart prompt.
#include "console/screen_table.h"
#include "screens/screens.h"

namespace mivo {
namespace {

// The help line's telephone number, left-aligned in its 20-character field.
constexpr std::string_view kHelpLineNumber = "1-800-555-0142";
static_assert(kHelpLineNumber.size() <= 20);

}  // namespace

void titleBox(Run& run, std::string_view heading) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.setColour(p.frame);
    std::string head(heading);
    // clang-format off
    playLines(c, {
        {0, {{kKeep, "    ╔══════════════════════════╗"}}},
        {0, {{kKeep, "    ║                          ║"}}},
        {0, {{p.frame, "    ║"}, {p.title, "    Mivo MEMORY OPTIONS"}, {p.frame, "   ║"}}},
        {0, {{kKeep, "    ║                          ║"}}},
        {0, {{p.frame, "    ║     "}, {p.title, head}, {p.frame, "║"}}},
        {0, {{kKeep, "    ║                          ║"}}},
        {0, {{kKeep, "    ╚══════════════════════════╝ "}}},
    });
    // clang-format on
    c.lineEnd();
    c.setColour(p.body);
}

void helpLineBox(Run& run) {
    Console& c = run.console;
    const Palette& p = run.palette();
    c.setColour(p.frame);
    std::string number(kHelpLineNumber);
    number.resize(20, ' ');
    // clang-format off
    playLines(c, {
        {0, {{kKeep, "    ╔═══════════════════════════╗"}}},
        {0, {{kKeep, "    ║                           ║"}}},
        {0, {{p.frame, "    ║"}, {p.title, "  Mivo INFORMATION CENTER"}, {p.frame, "  ║"}}},
        {0, {{kKeep, "    ║                           ║"}}},
        {0, {{p.frame, "    ║      "}, {p.title, number}, {p.frame, " ║"}}},
        {0, {{kKeep, "    ║                           ║"}}},
        {0, {{kKeep, "    ║                           ║"}}},
        {0, {{p.frame, "    ║     "}, {15, "     HOURS:          "}, {p.frame, " ║"}}},
        {0, {{p.frame, "    ║     "}, {15, "10am-7pm Eastern     "}, {p.frame, " ║"}}},
        {0, {{p.frame, "    ║     "}, {15, "    Weekdays         "}, {p.frame, " ║"}}},
        {0, {{kKeep, "    ║                           ║"}}},
        {0, {{kKeep, "    ╚═══════════════════════════╝ "}}},
    });
    // clang-format on
}

void restartPrompt(Run& run, int row) {
    Console& c = run.console;
    // The picture cannot change, so it is drawn once; the wait then blocks
    // until the machine is restarted (a MachineEvent unwinds the run).
    c.moveCursor(row, 1);
    c.setColour(run.palette().emphasis);
    playLine(c, {0, {{kKeep, "Press and hold \"CTRL\", \"ALT\" AND \"DEL\""}}});
    Machine& m = run.machine;
    for (;;) {
        m.keyboard.clear();
        m.waitForKeys(WaitIdiom::Restart);
    }
}

}  // namespace mivo
