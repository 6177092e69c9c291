// Console operations and key idioms: the printing rules on top of the cell
// screen, and the ways the program waits for keys.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace mivo {

enum class Ending { LineEnd, Continued, NextZone };

std::string spaces(int n);
std::string repeatChar(int n, unsigned char code);

class Console {
  public:
    explicit Console(Machine& machine) : machine_(machine) {}

    Machine& machine() { return machine_; }
    Screen& screen() { return machine_.screen; }

    // The console at the start of a run: the text mode in force selected again
    // (clearing the screen in 7 on 0), the cursor hidden, the key line off.
    void startOfRun();
    void setTextMode40();
    void setKeyLineOff() {}
    void setColour(int fg, std::optional<int> bg = std::nullopt, std::optional<int> border = std::nullopt);
    int foreground() const { return fg_; }
    int background() const { return bg_; }
    void clearScreen();
    // Puts the cursor there; it stays hidden for the whole run.
    void moveCursor(int row, int col);
    // Prints a piece of code page 437 text by the printing rules.
    void print(std::string_view text, Ending ending = Ending::LineEnd);
    void lineEnd();
    void tabTo(int n);
    int row() const { return machine_.screen.cursorRow(); }
    int col() const { return machine_.screen.cursorCol(); }

    void beep() { machine_.beep(); }
    // A pause of the program: counting from 1 to `count`, nothing else.
    void pause(long count);

    std::string pollKey();
    void flushKeys();
    void waitAnyKey();
    std::string readKey();
    void forceCapsLock() { machine_.keyboard.forceCapsLock(); }

    // "Press space bar to continue..." on row 23 in the prompt colour; the
    // cursor is left at row 24, column 1. Keys are the caller's.
    void continuePrompt(int promptColour);
    // The wait that ends most screens: the continue prompt, the keys typed
    // before it discarded, then the next key (read as `idiom` says).
    std::string continueToKey(int promptColour, WaitIdiom idiom = WaitIdiom::WaitAnyKey);

    // The end of a run: a line end, the display mode of the run's start
    // restored, the tone stopped and the cursor shown again.
    void endRun();

  private:
    void nextRow();
    void putChar(unsigned char c);
    std::string waitKey(WaitIdiom idiom);

    Machine& machine_;
    int fg_ = 7;
    int bg_ = 0;
    DisplayMode modeAtStart_ = DisplayMode::Text40;
};

}  // namespace mivo
