// The terminal screen through ncursesw: the Mivo screen centred in its border
// margin, the status line, the machine menu over the screen, and the keys as
// the terminal library decodes them. ncurses keeps what the terminal shows
// and sends only the cells that changed.
#pragma once
#include <string>

#include "devices/screen.h"
#include "front/common/menu_view.h"
#include "front/terminal/terminal_layout.h"

typedef struct screen SCREEN;

namespace mivo {

// One key as the terminal library read it.
struct RawKey {
    enum class Kind { None, Char, Code };
    Kind kind = Kind::None;
    long value = 0;  // a code point (Char) or a KEY_ code (Code)
};

class TerminalDisplay {
  public:
    TerminalDisplay() = default;
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;
    ~TerminalDisplay() { close(); }

    // Opens the terminal in full-screen raw mode. False with a message when
    // the terminal cannot be used.
    bool open(std::string& error);
    // Leaves full-screen mode; the terminal's modes go back as they were.
    void close();
    // What a signal handler writes to leave full-screen mode.
    std::string resetSequence() const { return resetSequence_; }

    // The terminal was resized: take its new size, repaint everything next time.
    void takeNewSize();
    TerminalLayout layoutFor(int mivoColumns) const;

    // Draws the whole picture and sends what changed. `menu` may be null.
    void draw(const Screen& screen, const std::u32string& status, const MenuView* menu);
    // Sounds the terminal's bell now.
    void bell();
    // Flashes the terminal's screen now (its visible bell).
    void flash();

    // The next key the terminal has sent, or Kind::None when none is waiting.
    // An Esc alone arrives after the escape delay (20 ms).
    RawKey readKey();
    int ctrlAltDelCode() const { return ctrlAltDelCode_; }

  private:
    enum class Depth { Mono, Eight, Sixteen, Direct };
    struct Look {
        int pair = 0;
        unsigned attrs = 0;
    };
    Look look(int pcForeground, int pcBackground);
    void put(int y, int x, char32_t glyph, Look l);
    void drawTooSmall(const TerminalLayout& l);
    void drawMargin(const TerminalLayout& l, int border);
    void drawCells(const TerminalLayout& l, const Screen& s);
    void drawStatus(const TerminalLayout& l, const std::u32string& status);
    void drawMenu(const TerminalLayout& l, const MenuView& menu);

    SCREEN* screen_ = nullptr;
    Depth depth_ = Depth::Mono;
    int ctrlAltDelCode_ = -1;
    std::string resetSequence_;
    TerminalLayout drawnLayout_;
    bool drawnTooSmall_ = false;
};

}  // namespace mivo
