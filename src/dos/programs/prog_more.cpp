// MORE.COM: shows its input a screen at a time. After each 24 rows it shows
// "-- More --" and waits for a key. MORE<FILE reads the file; without a
// redirection it reads lines from the keyboard up to Ctrl+Z (F6).
#include "dos/disks/file_ops.h"
#include "dos/programs/builtin_programs.h"
#include "dos/session/line_editor.h"

namespace mivo {
namespace {

std::string keyboardInput(DosSession& s) {
    std::string text;
    for (;;) {
        std::string line = readLine(s, WaitIdiom::Key);
        auto z = line.find('\x1a');
        if (z != std::string::npos) return text + line.substr(0, z);
        text += line + "\r\n";
    }
}

}  // namespace

int runMoreProgram(ProgramCall& call) {
    DosSession& s = call.dos;
    std::string text = s.input ? std::string(textBeforeEof(*s.input)) : keyboardInput(s);
    const int width = s.machine.screen.columns();
    const int pageRows = Screen::kRows - 1;
    int rows = 0;
    int col = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (rows >= pageRows) {
            s.out("-- More --");
            readKeyOrBreak(s);
            s.out("\r\n");
            rows = 0;
        }
        char c = text[i];
        s.out(std::string_view(&c, 1));
        if (c == '\n') {
            ++rows;
        } else if (c == '\r') {
            col = 0;
        } else if (c == '\t') {
            col = (col / 8 + 1) * 8;
        } else if (c != '\b' && c != '\a') {
            ++col;
        }
        if (col >= width) {
            col = 0;
            ++rows;
        }
    }
    return 0;
}

}  // namespace mivo
