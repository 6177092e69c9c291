/*
 * Turns fault texts into Fault values and hands pending ones out, each to one matching operation.
 * parseFault refuses a text at its first malformed part, so a Fault it returns has a known drive
 * letter, operation and kind.
 */
#include "drives/faults.h"

#include <cctype>

namespace mivo {

std::optional<Fault> parseFault(const std::string& text) {
    auto first = text.find(':');
    // With no first colon this searches from npos and finds nothing, so the test below refuses the
    // text.
    auto second = text.find(':', first == std::string::npos ? first : first + 1);
    if (first != 1 || second == std::string::npos) return std::nullopt;
    char d = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (d != 'A' && d != 'C') return std::nullopt;
    FileOp op;
    if (!parseFileOp(text.substr(2, second - 2), op)) return std::nullopt;
    std::string kindText = text.substr(second + 1);
    // At most three digits, so stoi cannot overflow.
    if (kindText.empty() || kindText.size() > 3) return std::nullopt;
    for (char c : kindText)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    int kind = std::stoi(kindText);
    if (!isKnownErrorKind(kind)) return std::nullopt;
    return Fault{d, op, kind};
}

std::string faultOpsText() {
    std::string out;
    for (FileOp op : {FileOp::ReadOpen, FileOp::Read, FileOp::WriteOpen, FileOp::Write, FileOp::Close})
        out += (out.empty() ? "" : ", ") + std::string(fileOpName(op));
    return out;
}

std::string faultKindsText() {
    std::string out;
    for (int kind = 0; kind < 256; ++kind)
        if (isKnownErrorKind(kind)) out += (out.empty() ? "" : ", ") + std::to_string(kind);
    return out;
}

std::optional<int> FaultQueue::consume(char drive, FileOp op) {
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->drive == drive && it->op == op) {
            // Copied first, because erase invalidates the iterator.
            int kind = it->kind;
            pending_.erase(it);
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace mivo
