/*
 * Parses one typed line into steps, each the input for one key wait. A first pass turns characters
 * and tokens into a flat list of inputs; a second groups them, as a single step for a command line
 * or one step per key otherwise. An error anywhere rejects the line, and the caller then discards
 * the partly filled result.
 */
#include "front/text/text_line.h"

#include "devices/key_names.h"
#include "front/headless/key_script.h"

namespace mivo {
namespace {

// The kinds that end a step at a single-key wait; other inputs are carried along with the key that
// follows them.
bool isKey(const MachineInput& in) {
    return in.kind == MachineInput::Kind::Char || in.kind == MachineInput::Kind::KeyString ||
           in.kind == MachineInput::Kind::Restart || in.kind == MachineInput::Kind::PowerOff;
}

MachineInput enterKey() { return {MachineInput::Kind::KeyString, *namedKeyString("Enter")}; }

// The inputs of one key-script token (`<Name>` or `{A=...}`), as the key
// script reads it.
bool tokenInputs(std::string_view token, std::size_t at, std::vector<MachineInput>& inputs, std::string& error) {
    std::size_t pos = 0;
    std::string why;
    if (walkNextBurst(
            token, pos, [&](const MachineInput& in) { inputs.push_back(in); }, why))
        return true;
    // The key script counts from the token; the line counts from its start.
    const std::size_t colon = why.find(": ");
    // Drops the key script's own position up to the first ": " and puts the line's in its place. A
    // token at index 4 is reported at character 5.
    error =
        "at character " + std::to_string(at + 1) + ": " + (colon == std::string::npos ? why : why.substr(colon + 2));
    return false;
}

}  // namespace

bool parseTextLine(std::string_view line, bool commandLine, TextLine& out, std::string& error) {
    out = TextLine{};
    std::vector<MachineInput> inputs;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '<' || c == '{') {
            const std::size_t close = line.find(c == '<' ? '>' : '}', i + 1);
            if (close == std::string_view::npos) {
                error = "at character " + std::to_string(i + 1) + ": '" + c + "' without '" + (c == '<' ? '>' : '}') +
                        "' (<lt> and <lb> type them)";
                return false;
            }
            std::string_view token = line.substr(i, close - i + 1);
            // <Read> only sets the flag and adds no input, so it can stand among keys without
            // typing anything.
            if (c == '<' && sameKeyName(token.substr(1, token.size() - 2), "Read")) {
                out.readScreen = true;
            } else if (!tokenInputs(token, i, inputs, error)) {
                return false;
            }
            i = close + 1;
        } else if (c == ' ') {
            inputs.push_back({MachineInput::Kind::KeyString, " "});
            ++i;
        } else if (c == '\t') {
            inputs.push_back({MachineInput::Kind::KeyString, *namedKeyString("Tab")});
            // Without the cast, bytes above 127 would be negative where char is signed, and the
            // error below would print a wrong number.
            ++i;
        } else if (static_cast<unsigned char>(c) > 32 && static_cast<unsigned char>(c) < 127) {
            inputs.push_back({MachineInput::Kind::Char, std::string(1, c)});
            ++i;
        } else {
            error = "at character " + std::to_string(i + 1) + ": not a key: byte " +
                    std::to_string(static_cast<unsigned char>(c));
            return false;
        }
    }
    // Must come before the Enter rule below, or a line holding just <Read> would count as empty
    // and type Enter.
    if (out.readScreen && inputs.empty()) return true;
    bool anyKey = false;
    for (const MachineInput& in : inputs) anyKey = anyKey || isKey(in);
    // An empty line is Enter; a command line ends with Enter once it types a key.
    if (inputs.empty() || (commandLine && anyKey)) inputs.push_back(enterKey());
    if (commandLine) {
        // The whole command goes out at one wait, so its characters and Enter arrive together.
        out.steps.push_back(std::move(inputs));
        return true;
    }
    TextStep step;
    // At a key wait "ab" becomes two steps, 'a' for this wait and 'b' for the next one.
    for (MachineInput& in : inputs) {
        const bool key = isKey(in);
        step.push_back(std::move(in));
        if (key) {
            out.steps.push_back(std::move(step));
            step.clear();
        }
    }
    // Inputs after the last key have no key to travel with and form a final step of their own.
    if (!step.empty()) out.steps.push_back(std::move(step));
    return true;
}

}  // namespace mivo
