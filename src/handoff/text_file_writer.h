// DOS text files as the installer writes them: each line ended by CR LF,
// one end-of-file byte 26 after the last line, written whole.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "drives/dos_text_bytes.h"
#include "installer_model/run.h"

namespace mivo {

// Writes `lines` as a DOS text file on `drive`: the open, one write per line,
// and the close, which adds the end-of-file byte and, with `padTo128`, fills
// the last 128-byte record with 26. Failures throw DiskError. `traceName` is the
// name as the program gives it ("C:START.BAT"), for the trace.
void writeDosTextFile(Run& run, Drive& drive, std::string_view dosPath, std::string_view traceName,
                      const std::vector<std::string>& lines, bool padTo128 = false);

}  // namespace mivo
