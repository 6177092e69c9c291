/*
 * Drives the session's batch file, one line per turn of a loop. Each turn reads the line at the
 * saved offset, moves the offset past it, fills in the parameters and hands the result to
 * executeLine. The place lives in s.batch, so a command can jump, hand over to another batch or
 * end this one, and the next turn goes by whatever s.batch then holds.
 */
#include "dos/shell/batch.h"

#include "dos/session/critical_error.h"
#include "dos/shell/batch_file.h"
#include "dos/shell/prompt.h"
#include "dos/shell/shell.h"

namespace mivo {

void startBatch(DosSession& s, char drive, std::string path, std::vector<std::string> params) {
    if (s.batch) s.trace("@batch-end " + s.batch->name());
    s.batch = BatchFile{drive, std::move(path), 0, std::move(params)};
    s.trace("@batch-start " + s.batch->name());
}

void endBatch(DosSession& s) {
    if (!s.batch) return;
    s.trace("@batch-end " + s.batch->name());
    s.batch.reset();
    s.echo = true;
}

std::string substituteParameters(std::string_view line, const std::vector<std::string>& params,
                                 const Environment& env) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '%' && i + 1 < line.size()) {
            char n = line[i + 1];
            if (n >= '0' && n <= '9') {
                auto k = static_cast<std::size_t>(n - '0');
                // A number past the list adds nothing: with two parameters, %2 vanishes from the
                // line.
                if (k < params.size()) out += params[k];
                ++i;
                continue;
            }
            if (n == '%') {
                out += '%';
                ++i;
                continue;
            }
            // %NAME%: the environment string's value (nothing when unset).
            auto close = line.find('%', i + 1);
            // Without a second '%' the sign falls through and is copied, so "50% off" stays whole.
            if (close != std::string_view::npos) {
                out += env.get(line.substr(i + 1, close - i - 1)).value_or(std::string());
                i = close;
                continue;
            }
        }
        out += c;
    }
    // The cut comes after substitution, because values can make a short line longer than the
    // limit.
    if (out.size() > kMaxCommandLine) out.resize(kMaxCommandLine);
    return out;
}

bool askTerminateBatch(DosSession& s) {
    s.console("Terminate batch job (Y/N)? ");
    for (;;) {
        std::string k = s.readKey(WaitIdiom::Key);
        if (k.size() != 1) continue;
        // Clearing bit 0x20 folds case: 'y' (0x79) becomes 'Y' (0x59).
        char c = static_cast<char>(k[0] & ~0x20);
        if (c != 'Y' && c != 'N') continue;
        s.console(k + "\r\n");
        return c == 'Y';
    }
}

namespace {

// The next line of the running batch, or nullopt when the batch has ended
// (its end, a missing file, or Abort on a disk error).
std::optional<BatchLine> nextLine(DosSession& s) {
    BatchFile& b = *s.batch;
    Drive* d = s.machine.drive(b.drive);
    try {
        return withRetry(s, [&] { return readBatchLine(*d, b.path, b.offset); });
    } catch (const DiskError&) {
        s.console("Batch file missing\r\n");
    } catch (const CommandAbort&) {
    }
    return std::nullopt;
}

}  // namespace

void runBatch(DosSession& s) {
    while (s.batch) {
        s.countBatchStep();
        if (s.breakPending()) {
            s.console("^C\r\n");
            if (askTerminateBatch(s)) {
                endBatch(s);
                return;
            }
        }
        std::optional<BatchLine> line = nextLine(s);
        if (!line) {
            endBatch(s);
            return;
        }
        // This must come before the command runs: GOTO overwrites the offset, and the command may
        // end the batch.
        s.batch->offset = line->next;
        std::string text = substituteParameters(line->text, s.batch->params, s.env);
        if (!text.empty() && text[0] == ':') continue;
        // Taken before the command runs, so an ECHO OFF line is itself still shown.
        bool echoed = s.echo;
        if (echoed) {
            if (s.tty.column() != 1) s.console("\r\n");
            if (s.blankLineBeforePrompt) s.console("\r\n");
            s.console(promptText(s) + text + "\r\n");
            s.blankLineBeforePrompt = true;
        }
        try {
            s.trace("@command " + traceText(text));
            executeLine(s, text);
        } catch (const BreakSignal&) {
            // The command may have ended the batch before the break came, and then there is
            // nothing to ask about. After N the loop goes on with the following line.
            if (s.batch && askTerminateBatch(s)) {
                endBatch(s);
                return;
            }
        } catch (const CommandAbort&) {
        }
        if (!echoed) s.blankLineBeforePrompt = false;
    }
}

}  // namespace mivo
