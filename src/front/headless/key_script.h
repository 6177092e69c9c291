// The key script of headless runs: whitespace separates bursts; a burst is
// released into the keyboard when the program next waits and finds no key.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine_input.h"

namespace mivo {

// A burst is the machine inputs it releases, in order.
using Burst = std::vector<MachineInput>;

// Parses a script; returns false with a message naming the place on error.
bool parseKeyScript(std::string_view script, std::vector<Burst>& bursts, std::string& error);

// Parses the next burst from `pos` on (leading whitespace skipped). An empty
// burst means the script has ended. Returns false on a malformed burst.
bool parseNextBurst(std::string_view script, std::size_t& pos, Burst& burst, std::string& error);

// The same, one input at a time: `input` is called for each of the burst in
// order, and nothing is kept. Returns false (after the inputs before the
// fault) on a malformed burst; `pos` is then left at the fault.
bool walkNextBurst(std::string_view script, std::size_t& pos, const std::function<void(const MachineInput&)>& input,
                   std::string& error);

// Whether anything but whitespace follows `pos`: another burst.
bool burstFollows(std::string_view script, std::size_t pos);

// Checks a whole script without keeping its bursts.
bool validateKeyScript(std::string_view script, std::string& error);

}  // namespace mivo
