/*
 * Turns the text of a key script into machine inputs, one burst at a time. walkNextBurst holds the
 * whole grammar: printable characters, names in <...> and diskettes in {A=...}. It hands each
 * input to a callback and moves the caller's position on, so parseNextBurst can collect the inputs
 * while validateKeyScript drops them. parseKeyScript repeats the collecting until a burst comes
 * back empty.
 */
#include "front/headless/key_script.h"

#include <cctype>

#include "devices/key_names.h"

namespace mivo {
namespace {

// std::isspace is undefined for negative values other than EOF, so a byte above 127 has to pass
// through unsigned char where char is signed.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A long name is cut in the message: of 50 characters the first 40 are shown, followed by "...>".
std::string unknownKeyMessage(std::string_view name) {
    std::string m = "unknown key <" + std::string(name.substr(0, 40)) + (name.size() > 40 ? "...>" : ">");
    std::string nearest;
    for (std::string_view n : nearestKeyNames(name)) nearest += (nearest.empty() ? "<" : ", <") + std::string(n) + ">";
    return m + "; nearest names: " + nearest;
}

}  // namespace

bool walkNextBurst(std::string_view script, std::size_t& i, const std::function<void(const MachineInput&)>& input,
                   std::string& error) {
    // `at` counts from 0 but the message counts from 1, so a fault on the first byte reads "at
    // character 1".
    auto fail = [&](std::size_t at, const std::string& what) {
        error = "key script, at character " + std::to_string(at + 1) + ": " + what;
        i = at;
        return false;
    };
    while (i < script.size() && isSpace(script[i])) ++i;
    while (i < script.size()) {
        auto c = static_cast<unsigned char>(script[i]);
        if (isSpace(script[i])) {
            // The whitespace stays unread for the next call to skip. With "ab cd" the first call
            // stops at 2, and the second starts its burst at 3.
            break;
        } else if (c == '<') {
            auto close = script.find('>', i + 1);
            if (close == std::string_view::npos) return fail(i, "'<' without '>'");
            std::string_view name = script.substr(i + 1, close - i - 1);
            if (sameKeyName(name, "CapsLock")) {
                input({MachineInput::Kind::CapsLock, {}});
            } else if (sameKeyName(name, "Ctrl-Alt-Del")) {
                input({MachineInput::Kind::Restart, {}});
            } else if (sameKeyName(name, "PowerOff")) {
                input({MachineInput::Kind::PowerOff, {}});
            } else if (sameKeyName(name, "WriteProtect")) {
                input({MachineInput::Kind::FlipWriteProtect, {}});
            } else if (sameKeyName(name, "NewDiskette")) {
                input({MachineInput::Kind::NewBlankDiskette, {}});
            } else if (sameKeyName(name, "ExportImage")) {
                input({MachineInput::Kind::ExportImage, {}});
            } else if (sameKeyName(name, "PutBackDiskettes")) {
                input({MachineInput::Kind::PutBackDiskettes, {}});
            } else if (auto ks = namedKeyString(name)) {
                input({MachineInput::Kind::KeyString, *ks});
            } else {
                return fail(i, unknownKeyMessage(name));
            }
            i = close + 1;
        } else if (c == '{') {
            auto close = script.find('}', i + 1);
            if (close == std::string_view::npos) return fail(i, "'{' without '}'");
            std::string_view body = script.substr(i + 1, close - i - 1);
            if (body.substr(0, 2) != "A=" && body.substr(0, 2) != "a=") return fail(i, "expected {A=NAME}");
            // The search for '}' runs across whitespace, which separates bursts, so a name with a
            // space in it has to be refused here.
            for (char ch : body)
                if (isSpace(ch)) return fail(i, "space inside {A=...}");
            // "{A=}" passes the checks and gives an empty name, the same input that the machine
            // menu's Eject sends.
            input({MachineInput::Kind::Diskette, std::string(body.substr(2))});
            i = close + 1;
        } else if (c > 32 && c < 127) {
            // '<' and '{' are taken by the branches above, but a lone '>' or '}' arrives here and
            // is typed as itself.
            input({MachineInput::Kind::Char, std::string(1, static_cast<char>(c))});
            ++i;
        } else {
            // Control characters, 127 and bytes from 128 up end here. A UTF-8 "é" fails on its
            // first byte, reported as 195.
            return fail(i, "not a key: byte " + std::to_string(c));
        }
    }
    return true;
}

bool parseNextBurst(std::string_view script, std::size_t& pos, Burst& burst, std::string& error) {
    burst.clear();
    return walkNextBurst(
        script, pos, [&](const MachineInput& k) { burst.push_back(k); }, error);
}

bool burstFollows(std::string_view script, std::size_t pos) {
    for (; pos < script.size(); ++pos)
        if (!isSpace(script[pos])) return true;
    return false;
}

bool parseKeyScript(std::string_view script, std::vector<Burst>& bursts, std::string& error) {
    bursts.clear();
    std::size_t pos = 0;
    Burst b;
    while (parseNextBurst(script, pos, b, error)) {
        // Every character that is not whitespace gives an input or an error, so an empty burst
        // means that the script has ended.
        if (b.empty()) return true;
        // The moved-from `b` can be used again because parseNextBurst clears it first.
        bursts.push_back(std::move(b));
    }
    return false;
}

bool validateKeyScript(std::string_view script, std::string& error) {
    std::size_t pos = 0;
    // Asking burstFollows first ends the loop on trailing whitespace; an empty script is valid.
    while (burstFollows(script, pos))
        if (!walkNextBurst(
                script, pos, [](const MachineInput&) {}, error))
            return false;
    return true;
}

}  // namespace mivo
