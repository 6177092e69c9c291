/*
 * Rebuilds CONFIG.SYS with kBootConfigLine first, followed by the old lines except empty ones and
 * those namesDriver picks out. The same line list serves a file held in memory and the one on
 * drive A:.
 */
#include "handoff/config_patcher.h"

#include <array>

#include "handoff/resume_batch.h"
#include "handoff/text_file_writer.h"

namespace mivo {

bool namesDriver(std::string_view line) {
    static constexpr std::array<std::string_view, 4> kDriverWords = {"ZORORUR", "zororur", "VIRTDRV", "virtdrv"};
    if (line.size() < 14) return false;
    // Characters 8 to 14, the place after a seven-character "DEVICE="; the prefix itself is not
    // checked.
    std::string_view word = line.substr(7, 7);
    for (std::string_view w : kDriverWords)
        if (word == w) return true;
    return false;
}

std::vector<std::string> patchedConfigLines(const std::vector<std::string>& oldLines) {
    std::vector<std::string> lines = {kBootConfigLine};
    for (const std::string& line : oldLines)
        if (!line.empty() && !namesDriver(line)) lines.push_back(line);
    return lines;
}

std::string patchedConfigFile(std::string_view oldFile) {
    TextSource in(oldFile);
    std::string out = dosText(patchedConfigLines(readConfigLines(in)));
    // Pads with 0x1A to whole 128-byte records: 300 bytes get 84 more, and the outer % adds none
    // to an exact 256.
    out.append((128 - out.size() % 128) % 128, '\x1a');
    return out;
}

void patchConfig(Run& run) {
    std::vector<std::string> oldLines;
    {
        FileReader in = run.machine.driveA.openRead("CONFIG.SYS");
        oldLines = readConfigLines(in);
        in.close();
    }
    writePatchedConfig(run, oldLines);
}

void writePatchedConfig(Run& run, const std::vector<std::string>& oldLines) {
    writeDosTextFile(run, run.machine.driveA, "config.sys", "a:config.sys", patchedConfigLines(oldLines), true);
}

}  // namespace mivo
