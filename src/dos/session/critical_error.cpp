/*
 * Turns a disk error into the DOS message and waits for the user's decision. withRetry uses
 * isCriticalError to choose which failures are asked about, and askCriticalError joins the message
 * to the question. The text goes to the console, so it stays visible while standard output is
 * redirected.
 */
#include "dos/session/critical_error.h"

namespace mivo {

bool isCriticalError(int kind) {
    return kind == errkind::DeviceIo || kind == errkind::WriteProtected || kind == errkind::NotReady ||
           kind == errkind::Media;
}

std::string criticalErrorMessage(const DiskError& e) {
    const char* what = "General failure";
    switch (e.kind) {
        case errkind::WriteProtected: what = "Write protect"; break;
        case errkind::NotReady: what = "Not ready"; break;
        case errkind::DeviceIo: what = "Data"; break;
        default: break;
    }
    // A failing close counts as writing; operations not listed here are reported as reading.
    bool writing = e.op == FileOp::WriteOpen || e.op == FileOp::Write || e.op == FileOp::Close;
    return std::string(what) + " error " + (writing ? "writing" : "reading") + " drive " + e.drive;
}

CriticalAnswer askCriticalError(DosSession& s, const DiskError& e) {
    return askCriticalQuestion(s, criticalErrorMessage(e));
}

CriticalAnswer askCriticalQuestion(DosSession& s, const std::string& message) {
    s.trace("@critical-error " + message);
    if (s.tty.column() != 1) s.console("\r\n");
    s.console(message + "\r\n");
    s.console("Abort, Retry, Ignore? ");
    for (;;) {
        std::string k = s.readKey(WaitIdiom::Key);
        // Keys of two bytes, such as function keys, are ignored.
        if (k.size() != 1) continue;
        // Clearing bit 0x20 makes a letter upper case: 'r' (0x72) becomes 'R' (0x52). Ctrl+C
        // matches none of the answers, so the question keeps waiting.
        char c = static_cast<char>(k[0] & ~0x20);
        if (c != 'A' && c != 'R' && c != 'I') continue;
        s.console(std::string(1, k[0]) + "\r\n\r\n");
        if (c == 'R') return CriticalAnswer::Retry;
        return c == 'A' ? CriticalAnswer::Abort : CriticalAnswer::Ignore;
    }
}

}  // namespace mivo
