/*
 * Builds one input line from keys, echoing to the console as it goes. readLine feeds keys to a
 * LineEditor until Enter, and the finished line becomes the session's template for the next call.
 * The editor works on its own copy of the template, so a break, which throws out of key, leaves
 * the session's template as it was.
 */
#include "dos/session/line_editor.h"

#include "devices/keyboard.h"

namespace mivo {
namespace {

// These are the second byte of a two-byte key whose first byte is 0.
constexpr unsigned char kF1 = 59, kF3 = 61, kF5 = 63, kF6 = 64;

// How a character of the line shows on the screen: control characters as ^X.
std::string shown(char c) {
    auto u = static_cast<unsigned char>(c);
    // Ctrl+Z is 26, and 26 + 64 is 'Z', so it shows as "^Z".
    if (u < 32) return std::string{'^', static_cast<char>(u + 64)};
    return std::string(1, c);
}

class LineEditor {
  public:
    LineEditor(DosSession& s, std::size_t maxChars)
        : s_(s), max_(maxChars), startColumn_(s.tty.column()), templ_(s.lineTemplate) {}

    void type(char c) {
        if (line_.size() >= max_) {
            s_.console("\a");
            return;
        }
        line_ += c;
        s_.console(shown(c));
        // Typed characters also move past the template's, so they overwrite rather than insert:
        // with the template "DIR A:", typing X and then F3 gives "XIR A:".
        ++templPos_;
    }
    void typeFromTemplate(std::size_t count) {
        while (count-- > 0 && templPos_ < templ_.size() && line_.size() < max_) type(templ_[templPos_]);
    }
    void takeBack() {
        if (line_.empty()) return;
        // A control character takes two columns on the screen, so both must be wiped for one
        // character removed.
        std::size_t w = shown(line_.back()).size();
        line_.pop_back();
        for (std::size_t i = 0; i < w; ++i) s_.console("\b \b");
        if (templPos_ > 0) --templPos_;
    }
    void restartLine(const char* mark) {
        s_.console(mark);
        s_.console("\r\n");
        // Columns count from 1, and startColumn_ is where the cursor stood when the editor was
        // made. Indenting puts the new attempt under the old one, past the prompt.
        for (int i = 1; i < startColumn_; ++i) s_.console(" ");
        line_.clear();
        templPos_ = 0;
    }
    // Handles one key; true when the line is complete.
    bool key(const std::string& k) {
        if (k.size() == 2 && k[0] == '\0') {
            auto code = static_cast<unsigned char>(k[1]);
            if (code == kF1 || code == scan::Right)
                typeFromTemplate(1);
            else if (code == kF3)
                typeFromTemplate(templ_.size());
            else if (code == scan::Left)
                takeBack();
            else if (code == scan::Del) {
                // Skips a template character without changing the line: with "DIR", Del and then
                // F3 gives "IR".
                if (templPos_ < templ_.size()) ++templPos_;
            } else if (code == kF5) {
                templ_ = line_;
                restartLine("@");
            } else if (code == kF6) {
                type('\x1a');
            }
            return false;
        }
        if (k.size() != 1) return false;
        char c = k[0];
        switch (c) {
            case '\r': s_.console("\r\n"); return true;
            case '\b': takeBack(); return false;
            case '\x1b': restartLine("\\"); return false;
            case '\x03': s_.console("^C\r\n"); throw BreakSignal{};
            case '\n': return false;
            default: type(c); return false;
        }
    }
    const std::string& line() const { return line_; }

  private:
    DosSession& s_;
    std::size_t max_;
    int startColumn_;
    std::string templ_;
    std::size_t templPos_ = 0;
    std::string line_;
};

}  // namespace

std::string readLine(DosSession& s, WaitIdiom idiom, std::size_t maxChars) {
    LineEditor ed(s, maxChars);
    // Keys are read with tracing off, so typing a line leaves no @key records from readKey.
    while (!ed.key(s.readKey(idiom, false))) {
    }
    s.lineTemplate = ed.line();
    return ed.line();
}

}  // namespace mivo
