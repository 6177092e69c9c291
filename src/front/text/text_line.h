// A line typed to the line-mode front-end (`--text`), as the keys and the
// machine actions it stands for. Where DOS waits for a command line the line
// is typed whole and Enter after it; where a program waits for single keys
// its keys go one wait after another. Key-script tokens (<Esc>, {A=dos},
// <WriteProtect>) are keys and actions anywhere; <Read> asks for the whole
// screen again; an empty line is Enter.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine_input.h"

namespace mivo {

// What one wait releases: the actions before a key, then the key (a group of
// actions alone at the end of a line has no key).
using TextStep = std::vector<MachineInput>;

struct TextLine {
    bool readScreen = false;      // <Read>: the whole screen again, nothing typed
    std::vector<TextStep> steps;  // in order, one wait each
};

// Parses `line` for a wait for a command line (`commandLine`: one step, the
// line's keys then Enter) or for single keys (a step per key). Returns false
// with a message naming the fault; nothing of a faulty line is typed.
bool parseTextLine(std::string_view line, bool commandLine, TextLine& out, std::string& error);

}  // namespace mivo
