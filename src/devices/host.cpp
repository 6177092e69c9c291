/*
 * Maps wait reasons and machine events to string literals, which live as long as the program, so
 * no caller frees them.
 */
#include "devices/host.h"

namespace mivo {

const char* waitIdiomName(WaitIdiom idiom) {
    switch (idiom) {
        case WaitIdiom::ReadKey: return "readKey";
        case WaitIdiom::WaitAnyKey: return "waitAnyKey";
        case WaitIdiom::Restart: return "restart";
        case WaitIdiom::Prompt: return "prompt";
        case WaitIdiom::Key: return "key";
    }
    // Reached only by a value that is no enumerator; without a default, compilers can warn when a
    // new one lacks its case.
    return "key";
}

const char* machineEventName(MachineEvent::Kind kind) {
    switch (kind) {
        case MachineEvent::Kind::Restart: return "restart";
        case MachineEvent::Kind::PowerOff: return "power-off";
        case MachineEvent::Kind::KeysExhausted: return "keys-exhausted";
        case MachineEvent::Kind::StepLimit: return "step-limit";
    }
    return "end";
}

}  // namespace mivo
