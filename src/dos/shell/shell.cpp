#include "dos/shell/shell.h"

#include <cctype>

#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/session/command_parse.h"
#include "dos/session/critical_error.h"
#include "dos/shell/batch.h"
#include "dos/shell/internal_commands.h"
#include "dos/shell/program_search.h"

namespace mivo {
namespace {

// Restores the session's output and input when a redirected command ends,
// however it ends.
class RedirectionScope {
  public:
    RedirectionScope(DosSession& s, OutputSink* sink, std::optional<std::string> input)
        : s_(s), oldSink_(s.redirectOutput(sink)), oldInput_(std::move(s.input)) {
        s_.input = std::move(input);
    }
    ~RedirectionScope() {
        s_.redirectOutput(oldSink_);
        s_.input = std::move(oldInput_);
    }
    RedirectionScope(const RedirectionScope&) = delete;
    RedirectionScope& operator=(const RedirectionScope&) = delete;

  private:
    DosSession& s_;
    OutputSink* oldSink_;
    std::optional<std::string> oldInput_;
};

// A pipe: the output kept for the next command's input.
class PipeSink : public OutputSink {
  public:
    void write(std::string_view text) override { text_.append(text); }
    std::string take() { return std::move(text_); }

  private:
    std::string text_;
};

// ">FILE" or ">>FILE": the file is opened before the command runs and
// written as the output comes. A full disk drops what does not fit.
class FileSink : public OutputSink {
  public:
    FileSink(DosSession& s, StreamWriter w) : s_(s), w_(std::move(w)) {}
    void write(std::string_view text) override {
        if (full_) return;
        try {
            withRetry(s_, [&] { w_.write(text); });
        } catch (const DiskError& e) {
            if (e.kind != errkind::DiskFull) throw;
            full_ = true;
        }
    }
    // Closes the file; says so when the disk was full.
    void finish() {
        try {
            withRetry(s_, [&] { w_.close(); });
        } catch (const DiskError&) {
            full_ = true;
        }
        if (full_) s_.console("Insufficient disk space\r\n");
    }

  private:
    DosSession& s_;
    StreamWriter w_;
    bool full_ = false;
};

// ">NUL", ">CON", ">PRN": the device takes each piece of output as it comes.
class DeviceSink : public OutputSink {
  public:
    DeviceSink(DosSession& s, Device d) : s_(s), d_(d) {}
    void write(std::string_view text) override {
        if (d_ == Device::Con) s_.console(text);
        if (d_ == Device::Prn) sendToPrinter(s_, text);
    }

  private:
    DosSession& s_;
    Device d_;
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

// Opens the file of a ">FILE" redirection; nullopt after "File creation error".
std::optional<StreamWriter> openRedirection(DosSession& s, const SimpleCommand& cmd) {
    auto p = parseDosPath(s, cmd.output);
    Drive* d = p ? s.drive(p->drive) : nullptr;
    if (p && d && !p->name.empty() && !p->hasWildcards()) {
        try {
            return withRetry(s, [&] { return d->openStream(p->full(), cmd.append); });
        } catch (const DiskError& e) {
            if (e.kind == errkind::DiskFull) {
                s.console("Insufficient disk space\r\n");
                return std::nullopt;
            }
        }
    }
    s.console("File creation error\r\n");
    return std::nullopt;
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
            s.outLine("Invalid drive");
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

namespace {

// Each command's changes reach the diskettes when it ends: a save that
// fails is DOS's critical error (Retry saves again).
void saveDiskettes(DosSession& s) {
    for (char letter : {'A', 'C'}) {
        Drive* d = s.machine.drive(letter);
        if (!d) continue;
        try {
            withRetry(s, [&] { d->saveChanges(); });
        } catch (const DiskError&) {
        }
    }
}

void executeParts(DosSession& s, std::string_view line) {
    std::vector<SimpleCommand> parts = splitCommandLine(line);
    std::optional<std::string> piped;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const SimpleCommand& cmd = parts[i];
        bool last = i + 1 == parts.size();
        std::optional<std::string> input = std::move(piped);
        piped.reset();
        if (!cmd.input.empty()) input = redirectedInput(s, cmd.input);
        // The output's target is ready before the command runs, as on DOS:
        // a file is created (or emptied) first.
        PipeSink pipe;
        std::optional<FileSink> file;
        std::optional<DeviceSink> device;
        OutputSink* sink = nullptr;
        if (!last) {
            sink = &pipe;
        } else if (!cmd.output.empty()) {
            Device dev = deviceNamed(lastComponent(cmd.output));
            if (dev != Device::None) {
                device.emplace(s, dev == Device::Aux ? Device::Nul : dev);
                sink = &*device;
            } else {
                std::optional<StreamWriter> w = openRedirection(s, cmd);
                if (!w) return;
                file.emplace(s, std::move(*w));
                sink = &*file;
            }
        }
        {
            RedirectionScope scope(s, sink, std::move(input));
            runCommand(s, cmd.text);
        }
        if (file) file->finish();
        if (!last) piped = pipe.take();
    }
}

}  // namespace

void executeLine(DosSession& s, std::string_view line) {
    executeParts(s, line);
    saveDiskettes(s);
}

}  // namespace mivo
