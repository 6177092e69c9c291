// The CONFIG.SYS of an application diskette, rewritten so that DOS loads the
// memory-expansion driver first.
//
// The new file holds the driver line "DEVICE=ZORORUR.COM", then every line of
// the old file in its old order, less the empty lines and the lines that name
// a driver (ZORORUR or VIRTDRV, all capitals or all small letters) at their
// characters 8 to 14. No line of the user's file is ever lost: there is no
// limit on the number or the length of lines, and the file is replaced only
// once the new one is complete (the drive writes it beside the old one).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "installer_model/run.h"

namespace mivo {

// Splits DOS text into lines the way DOS reads CONFIG.SYS: a line ends at a
// carriage return (a line feed right after it belongs to it) or at a line feed
// on its own; NULs are skipped everywhere, also when looking for the end or
// for the line feed; the text ends at its last byte or at the first 26.
// `Source` has peek() and get(), each giving the next byte or -1 at the end
// (a FileReader, so every 128-byte record is read through the drive).
template <class Source>
std::vector<std::string> readConfigLines(Source& in) {
    auto next = [&in] {
        int c = in.peek();
        while (c == 0) {
            in.get();
            c = in.peek();
        }
        return c;
    };
    std::vector<std::string> lines;
    while (next() >= 0 && next() != 26) {
        std::string line;
        for (int c = next(); c >= 0 && c != 26; c = next()) {
            in.get();
            if (c == '\r') {
                if (next() == '\n') in.get();
                break;
            }
            if (c == '\n') break;
            line += static_cast<char>(c);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Bytes of a string as a Source for readConfigLines.
class TextSource {
  public:
    explicit TextSource(std::string_view text) : text_(text) {}
    int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
    int get() {
        int c = peek();
        if (c >= 0) ++pos_;
        return c;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// True when characters 8 to 14 of the line are exactly "ZORORUR", "zororur",
// "VIRTDRV" or "virtdrv".
bool namesDriver(std::string_view line);

// The lines of the new file: the driver line, then the kept old lines in order.
std::vector<std::string> patchedConfigLines(const std::vector<std::string>& oldLines);

// The whole new file for an old one: CR LF lines, a 26, and 26s up to a whole
// number of 128-byte records.
std::string patchedConfigFile(std::string_view oldFile);

// One patch attempt on drive A:: reads "a:CONFIG.SYS", then writes the new
// "a:config.sys". A failure throws DiskError (the reading-open, the
// writing-open or another step) and leaves the old file exactly as it was.
void patchConfig(Run& run);

// The writing step on its own, for the lines an attempt has read (none when
// the diskette had no CONFIG.SYS): the new file replaces the old when complete.
void writePatchedConfig(Run& run, const std::vector<std::string>& oldLines);

}  // namespace mivo
