// CONFIG.SYS at boot: each line "KEYWORD=VALUE"; DEVICE= loads a driver from
// the boot diskette. Lines end at CR or LF; the file ends at the byte 26.
#include <cctype>
#include <vector>

#include "dos/boot/devices.h"
#include "dos/disks/dos_path.h"
#include "dos/session/programs.h"

namespace mivo {
namespace {

// CR LF yields an extra empty line between two real ones, which the caller skips. The text after
// the last line end is pushed too, so a file without a final line end loses nothing.
std::vector<std::string> configLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\x1a') break;
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else if (c != '\0') {
            cur += c;
        }
    }
    lines.push_back(cur);
    return lines;
}

std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

// The file name ends at the first blank, tab or comma, and that separator stays in the arguments:
// "VIRTDRV.COM 64" gives "VIRTDRV.COM" and " 64", so a driver has to skip it itself.
void loadDevice(DosSession& s, const std::string& value) {
    std::size_t end = 0;
    while (end < value.size() && value[end] != ' ' && value[end] != '\t' && value[end] != ',') ++end;
    std::string file = value.substr(0, end);
    std::string args = value.substr(end);
    Drive& a = s.machine.driveA;
    std::string path = file;
    // A drive letter is dropped, since the driver is read from A: whatever the line says;
    // "C:X.COM" becomes "\X.COM".
    if (path.size() >= 2 && path[1] == ':') path = path.substr(2);
    if (path.empty() || (path[0] != '\\' && path[0] != '/')) path = "\\" + path;
    std::optional<BuiltinTag> tag;
    try {
        FileReader r = a.openRead(path);
        std::string content = r.readAll();
        r.close();
        tag = builtinTagOf(content);
    } catch (const DiskError&) {
    }
    // An unreadable file leaves the tag empty, so it ends in the same message as a file that is no
    // known driver, and the boot goes on with the next line.
    const DriverEntry* driver = tag && tag->kind == BuiltinKind::Driver ? findDriver(tag->name) : nullptr;
    if (!driver) {
        s.console("\r\nBad or missing " + upperCase(file) + "\r\n");
        return;
    }
    s.trace("@driver " + tag->name);
    DriverCall call{s, tag->name, args, path};
    driver->load(call);
}

}  // namespace

// A missing or unreadable CONFIG.SYS just means a boot without settings. Lines take effect in file
// order, which matters to drivers: a later one can find that C: was already made.
void processConfigSys(DosSession& s) {
    std::string text;
    try {
        if (!s.machine.driveA.exists("\\CONFIG.SYS")) return;
        FileReader r = s.machine.driveA.openRead("\\CONFIG.SYS");
        text = r.readAll();
        r.close();
    } catch (const DiskError&) {
        return;
    }
    for (const std::string& raw : configLines(text)) {
        std::string line = trim(raw);
        if (line.empty()) continue;
        auto eq = line.find('=');
        // Without "=" the whole line is the keyword and the value is empty. Blanks around "=" do
        // not count: "break = on" gives "BREAK" and "on".
        std::string key = upperCase(trim(line.substr(0, eq == std::string::npos ? line.size() : eq)));
        std::string value = eq == std::string::npos ? std::string() : trim(line.substr(eq + 1));
        if (key == "DEVICE") {
            loadDevice(s, value);
        } else if (key == "BREAK") {
            s.breakOn = upperCase(value) == "ON";
        } else if (key == "FILES" || key == "BUFFERS" || key == "SHELL" || key == "COUNTRY") {
            // Accepted: the simulated DOS has no limit that these would change.
        } else {
            s.console("\r\nUnrecognized command in CONFIG.SYS\r\n");
        }
    }
}

}  // namespace mivo
