// The CONFIG.SYS patcher on arbitrary bytes. Invariant: the output is the
// driver line plus every kept line of the input, in order, and nothing else;
// reading the output back gives exactly those lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "handoff/config_patcher.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// An independent reading of the input: drop NULs, stop at the first 26, and
// split at CR LF, a lone CR or a lone LF.
std::vector<std::string> referenceLines(const std::string& raw) {
    std::string text;
    for (char c : raw) {
        if (c == '\0') continue;
        if (c == '\x1a') break;
        text += c;
    }
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool driverWord(const std::string& line) {
    if (line.size() < 14) return false;
    std::string w = line.substr(7, 7);
    return w == "ZORORUR" || w == "zororur" || w == "VIRTDRV" || w == "virtdrv";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string out = mivo::patchedConfigFile(input);

    std::string expected = "DEVICE=ZORORUR.COM\r\n";
    std::vector<std::string> kept = {"DEVICE=ZORORUR.COM"};
    for (const auto& l : referenceLines(input)) {
        if (l.empty() || driverWord(l)) continue;
        expected += l + "\r\n";
        kept.push_back(l);
    }
    expected += '\x1a';
    while (expected.size() % 128) expected += '\x1a';
    check(out == expected);

    mivo::TextSource back(out);
    check(mivo::readConfigLines(back) == kept);
    return 0;
}
