// DOS output on the Mivo's screen: a teletype, as the machine's video BIOS
// writes it. Characters go in at the cursor keeping the colours already in
// the cell; CR, LF, BS, BEL and TAB act; a line feed on row 25 scrolls all 25
// rows. Unlike the installer's console, nothing here is kept off row 25.
#pragma once
#include <string_view>

#include "machine/machine.h"

namespace mivo {

class Teletype {
  public:
    explicit Teletype(Machine& machine) : machine_(machine) {}

    void write(std::string_view bytes);
    void put(unsigned char c);
    void lineEnd() { write("\r\n"); }
    // CLS: the whole screen blank in 7 on 0, the cursor home.
    void clear();
    int column() const { return machine_.screen.cursorCol(); }
    int row() const { return machine_.screen.cursorRow(); }

  private:
    void lineFeed();
    Machine& machine_;
};

}  // namespace mivo
