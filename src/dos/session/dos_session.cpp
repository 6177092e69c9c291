/*
 * Keeps the session's drives, directories, output and keyboard input together for the commands.
 * Output goes through out to the current sink or the screen, while console text bypasses the sink.
 * Key reading first pumps the host and waits when the keyboard has nothing to give. A noticed
 * break shows "^C" and leaves by throwing BreakSignal, so callers must be ready to unwind.
 */
#include "dos/session/dos_session.h"

#include <cctype>

#include "devices/cp437.h"
#include "devices/key_names.h"

namespace mivo {

Drive* DosSession::drive(char letter) {
    char d = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (d == 'A') return &machine.driveA;
    if (d == 'C' && memoryDisk) return &machine.driveC;
    return nullptr;
}

std::string DosSession::currentDir(char letter) const {
    int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    // A drive whose directory was not set holds an empty string, which reads as the root; so does
    // a character outside A to Z.
    if (i < 0 || i >= 26 || dirs_[static_cast<std::size_t>(i)].empty()) return "\\";
    return dirs_[static_cast<std::size_t>(i)];
}

void DosSession::setCurrentDir(char letter, std::string dir) {
    int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (i >= 0 && i < 26) dirs_[static_cast<std::size_t>(i)] = std::move(dir);
}

void DosSession::out(std::string_view text) {
    if (sink_) {
        sink_->write(text);
    } else {
        tty.write(text);
    }
}

std::string DosSession::readKey(WaitIdiom idiom, bool traceKey) {
    for (;;) {
        // Pumping comes before the take on each turn, so keys that arrived during the wait are
        // seen before waiting again.
        machine.host.pumpKeys(machine);
        std::string k = machine.keyboard.take();
        if (!k.empty()) {
            machine.host.forgetHint();
            if (traceKey) trace("@key " + keyToken(k));
            return k;
        }
        machine.waitForKeys(idiom);
    }
}

bool DosSession::breakPending() {
    machine.host.pumpKeys(machine);
    // A Ctrl-Break takes effect with every key typed before it.
    return machine.keyboard.takeThroughLastBreak();
}

void DosSession::checkBreak() {
    if (!breakPending()) return;
    console("^C\r\n");
    throw BreakSignal{};
}

void DosSession::countBatchStep() {
    unsigned long w = machine.host.waits();
    // A changed wait count means the batch has waited since the last step, so counting starts
    // afresh. With a limit of 3, three steps pass and a fourth without a wait between throws.
    if (w != waitsSeen_) {
        waitsSeen_ = w;
        steps_ = 0;
    }
    if (maxSteps_ != 0 && steps_ >= maxSteps_) throw MachineEvent{MachineEvent::Kind::StepLimit};
    ++steps_;
}

std::string traceText(std::string_view text) {
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) {
            out += '?';
        } else if (c < 128) {
            out += ch;
        } else {
            out += cp437ToUtf8(c);
        }
    }
    return out;
}

std::string readKeyOrBreak(DosSession& s) {
    std::string k = s.readKey(WaitIdiom::Key);
    // Ctrl+C arrives as an ordinary one-byte key with code 3, and is turned into an unwind here.
    if (k == "\x03") {
        s.console("^C\r\n");
        throw BreakSignal{};
    }
    return k;
}

// The question and the echoed answer use standard output, so a redirection captures them, but the
// "^C" still reaches the screen.
bool askYesNo(DosSession& s, std::string_view question) {
    s.out(question);
    for (;;) {
        std::string k = readKeyOrBreak(s);
        if (k.size() != 1) continue;
        char c = static_cast<char>(k[0] & ~0x20);
        if (c != 'Y' && c != 'N') continue;
        s.out(k + "\r\n");
        return c == 'Y';
    }
}

}  // namespace mivo
