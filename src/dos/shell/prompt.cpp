/*
 * Builds the prompt text and runs the interactive loop around it. Each round first finishes a
 * running batch, then prints the prompt, reads a line and executes it. A break or an aborted
 * command ends only the current line, and the loop goes on to the next prompt.
 */
#include "dos/shell/prompt.h"

#include "dos/session/command_parse.h"
#include "dos/session/line_editor.h"
#include "dos/session/system_files.h"
#include "dos/shell/batch.h"
#include "dos/shell/shell.h"

namespace mivo {

std::string promptText(const DosSession& s) {
    std::string p = s.promptSetting();
    if (p.empty()) return std::string(1, s.currentDrive) + ">";
    std::string out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // A '$' at the very end has no code after it and is printed itself. On drive A "$n$g"
        // gives "A>".
        if (p[i] != '$' || i + 1 == p.size()) {
            out += p[i];
            continue;
        }
        switch (p[++i] | 0x20) {
            case 'n': out += s.currentDrive; break;
            case 'g': out += '>'; break;
            case 'l': out += '<'; break;
            case 'b': out += '|'; break;
            case 'q': out += '='; break;
            case '$': out += '$'; break;
            case 'p': out += std::string(1, s.currentDrive) + ":" + s.currentDir(s.currentDrive); break;
            case 'v': out += std::string("Mivo DOS Version ") + kDosVersion; break;
            case 'd': out += "Tue  1-01-1980"; break;
            case 't': out += "0:00:00.00"; break;
            case 'h': out += "\b \b"; break;
            case 'e': out += '\x1b'; break;
            case '_': out += "\r\n"; break;
            default: break;
        }
    }
    return out;
}

void commandLoop(DosSession& s, bool untilExit) {
    // Cleared first, so that an earlier EXIT does not end this loop at once.
    s.exitRequested = false;
    for (;;) {
        if (s.batch) runBatch(s);
        if (untilExit && s.exitRequested) return;
        if (s.tty.column() != 1) s.console("\r\n");
        if (s.blankLineBeforePrompt) s.console("\r\n");
        // Cleared before reading, so an empty line or a break is not followed by another blank
        // line.
        s.blankLineBeforePrompt = false;
        s.console(promptText(s));
        std::string line;
        try {
            line = readLine(s, WaitIdiom::Prompt);
        } catch (const BreakSignal&) {
            continue;
        }
        if (skipDelimiters(line).empty()) continue;
        s.blankLineBeforePrompt = true;
        try {
            s.trace("@command " + traceText(line));
            executeLine(s, line);
        } catch (const BreakSignal&) {
        } catch (const CommandAbort&) {
        }
        // With a batch still set the loop goes round once more, and the test after runBatch
        // decides.
        if (untilExit && s.exitRequested && !s.batch) return;
    }
}

}  // namespace mivo
