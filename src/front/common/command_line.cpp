#include "front/common/command_line.h"

#include <cctype>

namespace mivo {
namespace {

bool parseNumber(const std::string& text, unsigned long max, unsigned long& out) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::stoul(text);
    return out <= max;
}

}  // namespace

std::string usageText() {
    return "usage: mivo [boot] [--machine DIR] [options]   power on the simulated Mivo\n"
           "       mivo vomem  [--machine DIR] [options]   one run of the installer\n"
           "\n"
           "options:\n"
           "  --machine DIR       the machine folder (default: mivo-machine)\n"
           "  --window            in a desktop window (takes --trace, --dump and --png too)\n"
           "  --keys SCRIPT       headless: keys come from SCRIPT\n"
           "  --keys-file FILE    the same, the script read from FILE (-: standard input)\n"
           "  --dump FILE         headless: write the screen as it stands at the end\n"
           "  --trace FILE        headless: write the run's events and the screen at every wait\n"
           "  --drive A=PATH      map drive A: to a host folder (vomem also takes C=PATH)\n"
           "  --model N           the machine model byte (default 253)\n"
           "  --fault D:OP:KIND   the next OP (read-open, read, write-open, write, close) on\n"
           "                      drive D fails with KIND (53, 57, 61, 70, 71, 72)\n"
           "  --max-steps N       boot, headless: end after N batch lines without a key wait\n"
           "  --png FILE          headless: write the final screen as a PNG picture\n"
           "  --png-dir DIR       with --trace: a numbered PNG for every key wait\n"
           "  --help, --version\n"
           "\n"
           "In the terminal or the window: F11 machine menu, F12 restart. Key script: bursts separated by\n"
           "spaces; a b types a, then b at the next wait; <Esc> <PgDn> <Space> <F1> <Ctrl-Alt-Del>\n"
           "<PowerOff> <CapsLock> <lt> <lb>; {A=NAME} puts a diskette into drive A:.\n";
}

std::string usageErrorText(const std::string& error) {
    return "mivo: " + error + "\nsee mivo --help\n";
}

bool parseCommandLine(const std::vector<std::string>& args, Options& o, std::string& error) {
    std::size_t i = 0;
    if (i < args.size() && (args[i] == "boot" || args[i] == "vomem")) {
        o.mode = args[i] == "vomem" ? Options::Mode::Vomem : Options::Mode::Boot;
        ++i;
    }
    auto value = [&](const std::string& name, std::string& out) {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--machine") {
            if (!value(a, v)) return false;
            if (v.empty()) {
                error = "--machine needs a folder";
                return false;
            }
            o.machine = v;
        } else if (a == "--keys") {
            if (!value(a, v)) return false;
            o.keys = v;
        } else if (a == "--keys-file") {
            if (!value(a, v)) return false;
            o.keysFile = v;
        } else if (a == "--dump") {
            if (!value(a, v)) return false;
            o.dump = v;
        } else if (a == "--trace") {
            if (!value(a, v)) return false;
            o.trace = v;
        } else if (a == "--png") {
            if (!value(a, v)) return false;
            o.png = v;
        } else if (a == "--png-dir") {
            if (!value(a, v)) return false;
            o.pngDir = v;
        } else if (a == "--drive") {
            if (!value(a, v)) return false;
            if (v.size() < 3 || v[1] != '=' || v.substr(2).empty()) {
                error = "--drive takes A=PATH or C=PATH";
                return false;
            }
            char d = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
            if (d == 'A') {
                o.driveA = v.substr(2);
            } else if (d == 'C') {
                o.driveC = v.substr(2);
            } else {
                error = "--drive takes A=PATH or C=PATH";
                return false;
            }
        } else if (a == "--model") {
            unsigned long n = 0;
            if (!value(a, v) || !parseNumber(v, 255, n)) {
                if (error.empty()) error = "--model takes a number from 0 to 255";
                return false;
            }
            o.model = static_cast<int>(n);
        } else if (a == "--fault") {
            if (!value(a, v)) return false;
            auto f = parseFault(v);
            if (!f) {
                error = "--fault takes D:OP:KIND, e.g. A:write-open:70";
                return false;
            }
            o.faults.push_back(*f);
        } else if (a == "--max-steps") {
            unsigned long n = 0;
            if (!value(a, v) || !parseNumber(v, 4000000000UL, n) || n == 0) {
                if (error.empty()) error = "--max-steps takes a positive number";
                return false;
            }
            o.maxSteps = n;
        } else {
            error = "unknown argument: " + a;
            return false;
        }
    }
    if (o.keys && o.keysFile) {
        error = "give --keys or --keys-file, not both";
        return false;
    }
    if (o.mode == Options::Mode::Boot && o.driveC) {
        error = "mivo boot refuses --drive C=: power-on empties drive C:";
        return false;
    }
    if (o.window && o.headless()) {
        error = "--window takes its keys from the window, not from --keys or --keys-file";
        return false;
    }
    if (o.window && o.pngDir) {
        error = "--png-dir goes with --keys or --keys-file";
        return false;
    }
    if (!o.headless() && !o.window && (o.dump || o.trace || o.png || o.pngDir)) {
        error = "--dump, --trace, --png and --png-dir go with --keys or --keys-file";
        return false;
    }
    if (o.pngDir && !o.trace) {
        error = "--png-dir goes with --trace";
        return false;
    }
    return true;
}

}  // namespace mivo
