// The key-script parser on arbitrary bytes: it never crashes, and a script it
// accepts only holds keys that the grammar names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "front/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string script(reinterpret_cast<const char*>(data), size);
    std::vector<mivo::Burst> bursts;
    std::string error;
    if (!mivo::parseKeyScript(script, bursts, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& burst : bursts) {
        if (burst.empty()) __builtin_trap();
        for (const auto& key : burst) {
            if (key.kind == mivo::MachineInput::Kind::Char &&
                (key.text.size() != 1 || key.text[0] <= 32 || key.text[0] >= 127))
                __builtin_trap();
            if (key.kind == mivo::MachineInput::Kind::KeyString && (key.text.empty() || key.text.size() > 2))
                __builtin_trap();
        }
    }
    return 0;
}
