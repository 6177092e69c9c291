// FOR %V IN (set) DO command (%%V in a batch file): the command runs once
// for each item of the set, the variable replaced by it. An item with * or ?
// stands for the files it matches, each named with the item's drive and
// directory as written.
#include "dos/disks/dos_path.h"
#include "dos/disks/file_ops.h"
#include "dos/session/command_parse.h"
#include "dos/shell/internal_commands.h"
#include "dos/shell/shell.h"

namespace mivo {
namespace {

// The next word of a text (delimiters skipped), and the text after it.
std::string_view nextWord(std::string_view& t) {
    t = skipDelimiters(t);
    std::size_t i = 0;
    while (i < t.size() && !isArgumentDelimiter(t[i]) && t[i] != '(') ++i;
    std::string_view w = t.substr(0, i);
    t.remove_prefix(i);
    return w;
}

// The FOR line taken apart; false when it is malformed.
struct ForLine {
    char variable = 0;
    std::vector<std::string> set;
    std::string command;
};

bool parseFor(std::string_view t, ForLine& f) {
    std::string_view var = nextWord(t);
    if (var.size() != 2 || var[0] != '%' || var[1] == '%') return false;
    f.variable = var[1];
    if (upperCase(nextWord(t)) != "IN") return false;
    t = skipDelimiters(t);
    if (t.empty() || t[0] != '(') return false;
    auto close = t.find(')');
    if (close == std::string_view::npos) return false;
    std::string_view items = t.substr(1, close - 1);
    t.remove_prefix(close + 1);
    for (std::string_view rest = items;;) {
        std::string_view w = nextWord(rest);
        if (w.empty()) {
            rest = skipDelimiters(rest);
            if (rest.empty()) break;
            w = rest.substr(0, 1);  // a '(' inside the set is an item of its own
            rest.remove_prefix(1);
        }
        f.set.emplace_back(w);
    }
    if (upperCase(nextWord(t)) != "DO") return false;
    t = skipDelimiters(t);
    if (t.empty()) return false;
    f.command = std::string(t);
    return true;
}

// The names an item stands for: itself, or the files its pattern matches.
std::vector<std::string> itemNames(DosSession& s, const std::string& item) {
    if (item.find_first_of("*?") == std::string::npos) return {item};
    auto p = parseDosPath(s, item);
    Drive* d = p ? s.drive(p->drive) : nullptr;
    if (!p || !d) return {};
    std::string prefix = item.substr(0, item.find_last_of(":\\") + 1);
    std::vector<std::string> names;
    for (const DosEntry& e : matchingEntries(s, *d, *p, false)) names.push_back(prefix + e.name);
    return names;
}

std::string withVariable(const std::string& command, char variable, const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < command.size(); ++i) {
        if (command[i] == '%' && i + 1 < command.size() && command[i + 1] == variable) {
            out += value;
            ++i;
        } else {
            out += command[i];
        }
    }
    return out;
}

// Where the running batch stands: a command that moves it (GOTO, another
// batch taking over) ends the FOR.
std::optional<std::pair<std::string, std::size_t>> batchPlace(const DosSession& s) {
    if (!s.batch) return std::nullopt;
    return std::make_pair(s.batch->name(), s.batch->offset);
}

// Marks a FOR as running while its commands run, however they end.
class ForScope {
  public:
    explicit ForScope(DosSession& s) : s_(s) { s_.forRunning = true; }
    ~ForScope() { s_.forRunning = false; }
    ForScope(const ForScope&) = delete;
    ForScope& operator=(const ForScope&) = delete;

  private:
    DosSession& s_;
};

}  // namespace

void cmdFor(DosSession& s, std::string_view tail) {
    ForLine f;
    if (!parseFor(tail, f)) {
        s.outLine("Syntax error");
        return;
    }
    if (s.forRunning) {
        s.outLine("FOR cannot be nested");
        return;
    }
    ForScope scope(s);
    auto place = batchPlace(s);
    for (const std::string& item : f.set) {
        for (const std::string& name : itemNames(s, item)) {
            s.checkBreak();
            runCommand(s, withVariable(f.command, f.variable, name));
            if (batchPlace(s) != place) return;
        }
    }
}

}  // namespace mivo
