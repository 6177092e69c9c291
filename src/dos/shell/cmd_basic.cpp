// The small internal commands: CLS, ECHO, BREAK, VER, REM, PAUSE, PATH,
// PROMPT, SET, VOL, EXIT.
#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/session/command_parse.h"
#include "dos/session/critical_error.h"
#include "dos/session/system_files.h"
#include "dos/shell/internal_commands.h"
#include "installer_model/resume_forms.h"

namespace mivo {
namespace {

// The two ends differ: the front loses whatever skipDelimiters passes over, the back only spaces
// and tabs.
std::string trimmed(std::string_view t) {
    t = skipDelimiters(t);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return std::string(t);
}

// ON, OFF, or empty for anything else.
std::string onOff(std::string_view tail) {
    // The whole tail must be the one word, in either case: "on" gives ON, but "ON X" gives an
    // empty string.
    std::string w = upperCase(trimmed(tail));
    return w == "ON" || w == "OFF" ? w : std::string();
}

}  // namespace

void cmdCls(DosSession& s, std::string_view) {
    s.tty.clear();
    // After a clear the prompt belongs on the top row, with no blank line above it.
    s.blankLineBeforePrompt = false;
}

void cmdEcho(DosSession& s, std::string_view tail) {
    std::string t = trimmed(tail);
    if (t.empty()) {
        s.outLine(s.echo ? "ECHO is on" : "ECHO is off");
        return;
    }
    // Just a lone ON or OFF switches the echo; "ECHO on the way" is printed as text.
    std::string w = onOff(tail);
    if (!w.empty()) {
        s.echo = w == "ON";
        return;
    }
    // The text after the one delimiter that ends the word ECHO, as it stands.
    s.outLine(tail.empty() ? std::string_view{} : tail.substr(1));
}

void cmdBreak(DosSession& s, std::string_view tail) {
    if (trimmed(tail).empty()) {
        s.outLine(s.breakOn ? "BREAK is on" : "BREAK is off");
        return;
    }
    std::string w = onOff(tail);
    // Unlike ECHO, any other word is refused here and the setting stays as it was.
    if (w.empty()) {
        s.outLine("Must specify ON or OFF");
        return;
    }
    s.breakOn = w == "ON";
}

void cmdVer(DosSession& s, std::string_view) {
    s.out("\r\n");
    s.outLine(std::string("Mivo DOS Version ") + kDosVersion);
}

void cmdRem(DosSession&, std::string_view) {}

void cmdPause(DosSession& s, std::string_view) {
    s.out("Strike a key when ready . . . ");
    // The resume batch's own loop for the DOS diskette waits here.
    if (s.batch)
        if (auto step = resumeBatchStep(s.batch->drive, s.batch->path, s.batch->offset)) s.machine.host.hint(*step);
    // The hint has to go out before this call, which waits for the key.
    readKeyOrBreak(s);
    s.out("\r\n");
}

void cmdPath(DosSession& s, std::string_view tail) {
    // "PATH ;" clears the path: the ';' is not taken as a delimiter here.
    while (!tail.empty() && (tail[0] == ' ' || tail[0] == '\t' || tail[0] == '=')) tail.remove_prefix(1);
    std::string t = trimmed(tail);
    // The test is on tail, not on t: "PATH ;" still has its ';' in tail, so it clears the path
    // instead of showing it.
    if (tail.empty()) {
        std::string path = s.pathSetting();
        s.outLine(path.empty() ? "No Path" : "PATH=" + path);
        return;
    }
    // A ';' in front stores an empty path even when folders follow it.
    if (!s.env.set("PATH", tail[0] == ';' ? std::string() : upperCase(t))) s.outLine("Out of environment space");
}

void cmdPrompt(DosSession& s, std::string_view tail) {
    if (!s.env.set("PROMPT", trimmed(tail))) s.outLine("Out of environment space");
}

void cmdSet(DosSession& s, std::string_view tail) {
    std::string_view t = tail;
    while (!t.empty() && (t[0] == ' ' || t[0] == '\t')) t.remove_prefix(1);
    if (t.empty()) {
        for (const auto& [name, value] : s.env.entries()) s.outLine(name + "=" + value);
        return;
    }
    auto eq = t.find('=');
    // An '=' in first place means there is no name, so "=X" is refused, while "X=" passes with an
    // empty value.
    if (eq == std::string_view::npos || eq == 0) {
        s.outLine("Syntax error");
        return;
    }
    // The split is at the first '=', so "A=B=C" gives A the value "B=C". Blanks around the '=' are
    // passed on as part of the name or the value.
    if (!s.env.set(t.substr(0, eq), t.substr(eq + 1))) s.outLine("Out of environment space");
}

void cmdVol(DosSession& s, std::string_view tail) {
    std::string t = trimmed(tail);
    char letter = s.currentDrive;
    // A letter counts only with its colon: "VOL B" reports on the current drive.
    if (t.size() >= 2 && t[1] == ':') letter = upperCase(t.substr(0, 1))[0];
    Drive* d = driveOrComplain(s, letter);
    if (!d) return;
    // The label is read before anything is printed, so an abort on a disk error leaves no stray
    // blank line.
    std::string line = volumeLine(s, *d, letter);
    s.out("\r\n");
    s.outLine(line);
}

std::string volumeLine(DosSession& s, Drive& d, char letter) {
    std::string label = withRetry(s, [&] { return d.volumeLabel(); });
    std::string line = std::string(" Volume in drive ") + letter;
    return label.empty() ? line + " has no label" : line + " is " + label;
}

void cmdExit(DosSession& s, std::string_view) { s.exitRequested = true; }

}  // namespace mivo
