// Reading a batch file as DOS 2 does: one line at a byte offset, the file
// opened, read and closed for every line, so that a program that rewrites
// the running batch file is followed into the new content.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "dos/shell/batch_reader.h"
#include "drives/drive.h"

namespace mivo {

// A command line holds at most 127 characters; a longer line runs cut.
inline constexpr std::size_t kMaxCommandLine = 127;

struct BatchLine {
    std::string text;  // without its CR (and LF), cut to 127 characters
    std::size_t next;  // the offset after the whole line
};

// Opens the file, seeks to `offset`, reads one line and closes the file.
// nullopt at the end: the offset at or past the end, or at a byte 26.
// A line ends at CR (an LF right after it is skipped), at a 26, or at the end;
// an LF at the offset itself, the second half of a CR LF, is skipped too.
std::optional<BatchLine> readBatchLine(Drive& d, const std::string& path, std::size_t offset);
// The same, from a reader already open (seeks to `offset` itself).
std::optional<BatchLine> readBatchLine(BatchReader& r, std::size_t offset);

// The offset just after the line ":LABEL", searched from the start of the
// file; labels compare case-insensitively on their first eight characters.
std::optional<std::size_t> findBatchLabel(Drive& d, const std::string& path, std::string_view label);
// The same, in the text a reader gives from its start.
std::optional<std::size_t> findBatchLabel(BatchReader& r, std::string_view label);

// The label a line ":LABEL rest" defines, upper case, at most eight characters.
std::string labelName(std::string_view textAfterColon);

}  // namespace mivo
