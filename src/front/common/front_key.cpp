/*
 * Turns a front-end key into machine input, passing its text along for Char and KeyString and
 * giving nothing for kinds the machine does not type.
 */
#include "front/common/front_key.h"

namespace mivo {

std::optional<MachineInput> typedInput(const FrontKey& key) {
    switch (key.kind) {
        case FrontKey::Kind::Char: return MachineInput{MachineInput::Kind::Char, key.text};
        case FrontKey::Kind::KeyString: return MachineInput{MachineInput::Kind::KeyString, key.text};
        case FrontKey::Kind::CapsLock: return MachineInput{MachineInput::Kind::CapsLock, {}};
        default: return std::nullopt;
    }
}

}  // namespace mivo
