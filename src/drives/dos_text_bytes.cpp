/*
 * Joins the lines as given; an empty list yields only the end-of-file byte.
 */
#include "drives/dos_text_bytes.h"

namespace mivo {

std::string dosText(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    out += '\x1a';
    return out;
}

}  // namespace mivo
