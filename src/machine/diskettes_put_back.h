// The machine's original diskettes put back as they came: which of them the
// shelf no longer holds as they came, and putting those back, each one there
// now kept on the shelf under a new name (nothing is thrown away).
#pragma once
#include <string>
#include <vector>

namespace mivo {

class Machine;

// The names of the machine's original diskettes (Machine::originalDiskettes)
// that the shelf does not hold as they came, folder or image alike: changed,
// missing or unreadable. In the originals' order.
std::vector<std::string> changedOriginalDiskettes(const Machine& m);

// Puts back each original diskette that differs from how it came, the one
// there now renamed to NAME-oldN first; drive A: keeps its diskette's name
// (now the one put back). Returns the one-line message that says what was
// done; traced as @diskette-put-back NAME KEPT-AS (KEPT-AS "-": nothing was
// there), @diskette-put-back-error NAME REASON, or @diskette-put-back-none.
std::string putBackChangedDiskettes(Machine& m);

}  // namespace mivo
