/*
 * Makes the paths given to DOS commands absolute and recognises device names, working on text
 * alone without touching a disk. The session's overload wraps the session in an adapter and passes
 * it to the parser that takes any CurrentDirectories. That parser starts from the drive's current
 * directory, applies the given components one by one, and keeps the last apart as the name.
 */
#include "dos/disks/dos_path.h"

#include <cctype>
#include <vector>

#include "dos/session/dos_session.h"

namespace mivo {

std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string joinDosPath(const std::string& dir, const std::string& name) {
    if (name.empty()) return dir;
    if (dir.empty() || dir.back() == '\\') return dir + name;
    return dir + "\\" + name;
}

std::string DosPath::full() const { return joinDosPath(dir, name); }

// Expects the bare last component, such as DosPath::name. The text is cut at its first dot, so
// "prn.txt" is compared as "PRN".
Device deviceNamed(std::string_view last) {
    std::string base = upperCase(last.substr(0, last.find('.')));
    if (base == "NUL") return Device::Nul;
    if (base == "CON") return Device::Con;
    if (base == "PRN" || base == "LPT1") return Device::Prn;
    if (base == "AUX" || base == "COM1") return Device::Aux;
    return Device::None;
}

namespace {

// Holds a reference to the session, so it must not outlive it; it is used as a temporary for one
// parse.
class SessionDirectories final : public CurrentDirectories {
  public:
    explicit SessionDirectories(const DosSession& s) : s_(s) {}
    char currentDrive() const override { return s_.currentDrive; }
    std::string currentDir(char drive) const override { return s_.currentDir(drive); }

  private:
    const DosSession& s_;
};

}  // namespace

std::optional<DosPath> parseDosPath(const DosSession& s, std::string_view text) {
    return parseDosPath(SessionDirectories(s), text);
}

std::optional<DosPath> parseDosPath(const CurrentDirectories& where, std::string_view text) {
    DosPath p;
    p.drive = where.currentDrive();
    if (text.size() >= 2 && text[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
        p.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        p.explicitDrive = true;
        text.remove_prefix(2);
    }
    std::vector<std::string> parts;
    bool absolute = !text.empty() && (text[0] == '\\' || text[0] == '/');
    if (!absolute) {
        std::string cur = where.currentDir(p.drive);
        // Starts past the leading backslash: "\A\B" gives A and B, the root gives nothing.
        std::size_t i = 1;
        while (i < cur.size()) {
            std::size_t j = cur.find('\\', i);
            if (j == std::string::npos) j = cur.size();
            if (j > i) parts.push_back(cur.substr(i, j - i));
            i = j + 1;
        }
    }
    // Split the given text; the last component is the name unless the text
    // ends in a separator.
    std::vector<std::string> given;
    std::size_t i = 0;
    // The "<=" also takes the empty piece after a final separator: "X\" splits into "X" and "",
    // which leaves the name empty. Empty text still gives one piece, so back() below is valid.
    while (i <= text.size()) {
        std::size_t j = text.find_first_of("\\/", i);
        if (j == std::string_view::npos) j = text.size();
        given.emplace_back(text.substr(i, j - i));
        i = j + 1;
    }
    std::string last = given.back();
    given.pop_back();
    p.explicitDir = !given.empty();
    // Applies one directory component; false makes the whole path malformed. Empty pieces, from a
    // leading or doubled separator, change nothing.
    auto step = [&](const std::string& c) {
        if (c.empty() || c == ".") return true;
        if (c == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
            return true;
        }
        if (c.find_first_of("*?") != std::string::npos) return false;
        parts.push_back(upperCase(c));
        return true;
    };
    for (const auto& c : given)
        if (!step(c)) return std::nullopt;
    // A final dot form is a directory, not a name: from "\A\B", ".." gives the directory "\A" and
    // no name.
    if (last == "." || last == "..") {
        if (!step(last)) return std::nullopt;
        last.clear();
        p.explicitDir = true;
    }
    std::string dir(1, '\\');
    for (std::size_t k = 0; k < parts.size(); ++k) dir += (k ? "\\" : "") + parts[k];
    p.dir = std::move(dir);
    p.name = upperCase(last);
    return p;
}

}  // namespace mivo
