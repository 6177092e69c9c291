#include "front/headless/key_script.h"

#include <cctype>

#include "platform/key_names.h"

namespace mivo {

bool parseNextBurst(std::string_view script, std::size_t& i, Burst& current, std::string& error) {
    current.clear();
    auto fail = [&](std::size_t at, const std::string& what) {
        error = "key script, at character " + std::to_string(at + 1) + ": " + what;
        return false;
    };
    while (i < script.size() && std::isspace(static_cast<unsigned char>(script[i]))) ++i;
    while (i < script.size()) {
        auto c = static_cast<unsigned char>(script[i]);
        if (std::isspace(c)) {
            break;
        } else if (c == '<') {
            auto close = script.find('>', i + 1);
            if (close == std::string_view::npos) return fail(i, "'<' without '>'");
            std::string_view name = script.substr(i + 1, close - i - 1);
            if (name == "CapsLock") {
                current.push_back({MachineInput::Kind::CapsLock, {}});
            } else if (name == "Ctrl-Alt-Del") {
                current.push_back({MachineInput::Kind::Restart, {}});
            } else if (name == "PowerOff") {
                current.push_back({MachineInput::Kind::PowerOff, {}});
            } else if (name == "WriteProtect") {
                current.push_back({MachineInput::Kind::FlipWriteProtect, {}});
            } else if (name == "NewDiskette") {
                current.push_back({MachineInput::Kind::NewBlankDiskette, {}});
            } else if (auto ks = namedKeyString(name)) {
                current.push_back({MachineInput::Kind::KeyString, *ks});
            } else {
                return fail(i, "unknown key <" + std::string(name) + ">");
            }
            i = close + 1;
        } else if (c == '{') {
            auto close = script.find('}', i + 1);
            if (close == std::string_view::npos) return fail(i, "'{' without '}'");
            std::string_view body = script.substr(i + 1, close - i - 1);
            if (body.substr(0, 2) != "A=" && body.substr(0, 2) != "a=")
                return fail(i, "expected {A=NAME}");
            for (char ch : body)
                if (std::isspace(static_cast<unsigned char>(ch))) return fail(i, "space inside {A=...}");
            current.push_back({MachineInput::Kind::Diskette, std::string(body.substr(2))});
            i = close + 1;
        } else if (c > 32 && c < 127) {
            current.push_back({MachineInput::Kind::Char, std::string(1, static_cast<char>(c))});
            ++i;
        } else {
            return fail(i, "not a key: byte " + std::to_string(c));
        }
    }
    return true;
}

bool parseKeyScript(std::string_view script, std::vector<Burst>& bursts, std::string& error) {
    bursts.clear();
    std::size_t pos = 0;
    Burst b;
    while (parseNextBurst(script, pos, b, error)) {
        if (b.empty()) return true;
        bursts.push_back(std::move(b));
    }
    return false;
}

bool validateKeyScript(std::string_view script, std::string& error) {
    std::size_t pos = 0;
    Burst b;
    while (parseNextBurst(script, pos, b, error))
        if (b.empty()) return true;
    return false;
}

}  // namespace mivo
