/*
 * Compares the memory for programs with the planner's limit and takes one of two ways. Too little
 * sends plain text to DOS standard output, so a redirection can capture it; enough draws a screen
 * straight on the console, waits for one key and clears it for DOS.
 */
#include "dos/options/app_program.h"

#include "control/run_state.h"
#include "control/screen_table.h"

namespace mivo {
namespace {

std::string kb(int kilobytes) { return std::to_string(kilobytes) + "KB"; }

// The planner's screen; it waits for a key, then gives the screen back to DOS.
int plannerScreen(ProgramEnv& env, int memoryKb) {
    Console c(env.machine);
    const Palette p = Palette::standard();
    c.setTextMode40();
    c.setColour(p.frame, p.background, p.background);
    c.clearScreen();
    playLines(c, {
        {2, {{p.title, "Mivo HOME PLANNER", 12}}},
        {4, {{p.body, "Memory found:"}, {p.highlight, kb(memoryKb), 16}}},
        {5, {{p.body, "Memory needed:"}, {p.highlight, "more than " + kb(kPlannerNeedsMoreThanKb), 16}}},
        {7, {{p.option, "The planner is ready."}}},
        {9, {{p.label, "THIS WEEK"}}},
    });
    for (std::string_view day : {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"})
        playLine(c, {0, {{p.label, day}, {p.highlight, "──────────────────────────────────", 5}}});
    c.moveCursor(23, 1);
    playLine(c, {0, {{p.prompt, "Press any key to return to DOS..."}}});
    env.readKey();

    Screen& s = env.machine.screen;
    // Takes back the planner's colours and border as well as its text, so DOS does not go on
    // inside its screen.
    s.fill(Cell{' ', 7, 0});
    s.setBorder(0);
    s.setCursor(1, 1);
    s.showCursor(true);
    env.machine.host.present(env.machine);
    return 0;
}

}  // namespace

std::string plannerRefusal(int memoryFoundKb) {
    return "\r\nMivo Home Planner  Version 1.00\r\n"
           "Memory found: " + kb(memoryFoundKb) + "\r\n"
           "\r\n"
           "Sorry: the planner needs more than\r\n"
           "128KB of memory to run. Add the\r\n"
           "memory-expansion option to this\r\n"
           "diskette, then restart your Mivo.\r\n";
}

int runPlanner(ProgramEnv& env) {
    int found = env.memory.layout.programKb;
    // Exactly the limit is refused: with a limit of 128, finding 128 gives the refusal and 129
    // starts the planner. The refusal has 128KB written out, so a new limit needs that text
    // changed too.
    if (found <= kPlannerNeedsMoreThanKb) {
        env.out(plannerRefusal(found));
        return 1;
    }
    return plannerScreen(env, found);
}

}  // namespace mivo
