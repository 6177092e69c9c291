/*
 * Writes a list of lines to a drive as one DOS text file and traces its final size.
 */
#include "handoff/text_file_writer.h"

namespace mivo {

void writeDosTextFile(Run& run, Drive& drive, std::string_view dosPath, std::string_view traceName,
                      const std::vector<std::string>& lines, bool padTo128) {
    FileWriter w = drive.openWrite(dosPath);
    for (const auto& l : lines) w.write(l + "\r\n");
    std::string trailer = "\x1a";
    if (padTo128) {
        // The 1 counts the 26 already in the trailer: 300 bytes of lines make 301, so 83 more are
        // added; an exact multiple adds none.
        std::uintmax_t total = w.size() + 1;
        trailer.append(static_cast<std::size_t>((128 - total % 128) % 128), '\x1a');
    }
    std::uintmax_t size = w.close(trailer);
    run.machine.trace("@write " + std::string(traceName) + " " + std::to_string(size));
}

}  // namespace mivo
