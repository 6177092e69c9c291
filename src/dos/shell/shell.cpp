#include "dos/shell/shell.h"

#include <cctype>

#include "dos/shell/batch.h"
#include "dos/session/command_parse.h"
#include "dos/session/critical_error.h"
#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/shell/internal_commands.h"
#include "dos/shell/program_search.h"

namespace mivo {
namespace {

// Restores the session's output and input when a redirected command ends,
// however it ends.
class RedirectionScope {
public:
    RedirectionScope(DosSession& s, std::string* capture, std::optional<std::string> input)
        : s_(s), oldCapture_(s.captureOutput(capture)), oldInput_(std::move(s.input)) {
        s_.input = std::move(input);
    }
    ~RedirectionScope() {
        s_.captureOutput(oldCapture_);
        s_.input = std::move(oldInput_);
    }
    RedirectionScope(const RedirectionScope&) = delete;
    RedirectionScope& operator=(const RedirectionScope&) = delete;

private:
    DosSession& s_;
    std::string* oldCapture_;
    std::optional<std::string> oldInput_;
};

std::string lastComponent(const std::string& name) {
    auto cut = name.find_last_of("\\/:");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The text a "<FILE" redirection reads; nullopt after a message.
std::optional<std::string> redirectedInput(DosSession& s, const std::string& name) {
    Device dev = deviceNamed(lastComponent(name));
    if (dev == Device::Nul) return std::string();
    if (dev != Device::None) return std::nullopt;  // the keyboard: no redirection
    auto p = parseDosPath(s, name);
    Drive* d = p ? s.drive(p->drive) : nullptr;
    try {
        if (p && d && !p->name.empty() && !p->hasWildcards())
            return std::string(textBeforeEof(readDosFile(s, *d, p->full())));
    } catch (const DiskError&) {
    }
    s.outLine("File not found");
    throw CommandAbort{};
}

// Sends what a ">FILE" redirection captured to its file or device.
void deliverOutput(DosSession& s, const SimpleCommand& cmd, const std::string& text) {
    switch (deviceNamed(lastComponent(cmd.output))) {
        case Device::Nul:
        case Device::Aux: return;
        case Device::Con: s.console(text); return;
        case Device::Prn: sendToPrinter(s, text); return;
        case Device::None: break;
    }
    auto p = parseDosPath(s, cmd.output);
    Drive* d = p ? s.drive(p->drive) : nullptr;
    if (!p || !d || p->name.empty() || p->hasWildcards()) {
        s.console("File creation error\r\n");
        return;
    }
    try {
        std::string content;
        if (cmd.append) {
            try {
                content = std::string(textBeforeEof(readDosFile(s, *d, p->full())));
            } catch (const DiskError& e) {
                if (e.kind != errkind::FileNotFound) throw;
            }
        }
        content += text;
        writeDosFile(s, *d, p->full(), content);
    } catch (const DiskError& e) {
        s.console(e.kind == errkind::DiskFull ? "Insufficient disk space\r\n" : "File creation error\r\n");
    }
}

bool isDriveChange(const CommandWord& cw) {
    return cw.word.size() == 2 && cw.word[1] == ':' && std::isalpha(static_cast<unsigned char>(cw.word[0])) &&
           skipDelimiters(cw.tail).empty();
}

}  // namespace

void runCommand(DosSession& s, std::string_view text) {
    CommandWord cw = splitCommandWord(text);
    if (cw.word.empty()) return;
    if (isDriveChange(cw)) {
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(cw.word[0])));
        if (!s.drive(letter)) {
            s.outLine("Invalid drive specification");
            return;
        }
        s.currentDrive = letter;
        s.blankLineBeforePrompt = false;
        return;
    }
    std::string tail = cw.tail;
    if (const InternalCommand* ic = findInternalCommand(cw.word, tail)) {
        ic->run(s, tail);
        return;
    }
    runProgramNamed(s, cw.word, cw.tail);
}

void executeLine(DosSession& s, std::string_view line) {
    std::vector<SimpleCommand> parts = splitCommandLine(line);
    std::optional<std::string> piped;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const SimpleCommand& cmd = parts[i];
        bool last = i + 1 == parts.size();
        std::optional<std::string> input = std::move(piped);
        piped.reset();
        if (!cmd.input.empty()) input = redirectedInput(s, cmd.input);
        bool capture = !last || !cmd.output.empty();
        std::string captured;
        {
            RedirectionScope scope(s, capture ? &captured : nullptr, std::move(input));
            runCommand(s, cmd.text);
        }
        if (!last) {
            piped = std::move(captured);
        } else if (!cmd.output.empty()) {
            deliverOutput(s, cmd, captured);
        }
    }
}

}  // namespace mivo
