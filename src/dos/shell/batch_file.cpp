#include "dos/shell/batch_file.h"

#include "dos/disks/dos_path.h"

namespace mivo {

std::optional<BatchLine> readBatchLine(BatchReader& r, std::size_t offset) {
    if (offset >= r.size()) return std::nullopt;
    r.seek(offset);
    int c = r.get();
    std::size_t pos = offset;
    // A line feed where a line begins is the rest of a CR LF (a rewrite
    // of the batch can leave the place there): it is passed over.
    if (c == '\n') {
        ++pos;
        c = r.get();
    }
    if (c < 0 || c == 26) return std::nullopt;
    BatchLine l;
    while (c >= 0 && c != 26 && c != '\r') {
        if (l.text.size() < kMaxCommandLine) l.text += static_cast<char>(c);
        ++pos;
        c = r.get();
    }
    if (c == '\r') {
        ++pos;
        if (r.peek() == '\n') ++pos;
    }
    l.next = pos;
    return l;
}

std::optional<BatchLine> readBatchLine(Drive& d, const std::string& path, std::size_t offset) {
    // Only the records the line lies in are read, so a line costs the same
    // wherever it is in the file.
    FileReader file = d.openReadInParts(path);
    DriveBatchReader r(file);
    std::optional<BatchLine> line = readBatchLine(r, offset);
    file.close();
    return line;
}

std::string labelName(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != ',' && text[j] != ';' && text[j] != '=')
        ++j;
    return upperCase(text.substr(i, std::min<std::size_t>(j - i, 8)));
}

std::optional<std::size_t> findBatchLabel(BatchReader& r, std::string_view label) {
    std::string want = labelName(label);
    if (want.empty()) return std::nullopt;
    r.seek(0);
    std::string data = r.readAll();
    std::size_t pos = 0;
    while (pos < data.size() && data[pos] != '\x1a') {
        std::size_t end = data.find_first_of("\r\x1a", pos);
        if (end == std::string::npos) end = data.size();
        std::string_view line(data.data() + pos, end - pos);
        std::size_t next = end;
        if (next < data.size() && data[next] == '\r') {
            ++next;
            if (next < data.size() && data[next] == '\n') ++next;
        }
        if (!line.empty() && line[0] == ':' && labelName(line.substr(1)) == want) return next;
        pos = next;
        if (end < data.size() && data[end] == '\x1a') break;
    }
    return std::nullopt;
}

std::optional<std::size_t> findBatchLabel(Drive& d, const std::string& path, std::string_view label) {
    if (labelName(label).empty()) return std::nullopt;
    FileReader file = d.openRead(path);
    DriveBatchReader r(file);
    std::optional<std::size_t> found = findBatchLabel(r, label);
    file.close();
    return found;
}

}  // namespace mivo
