/*
 * Cuts a command line into pieces by plain text scanning, with no state kept between calls.
 * splitCommandLine first separates the commands at the pipe signs and passes each part through
 * takeRedirections; splitCommandWord and splitArguments then take a single command's text apart.
 * Quotes do not protect anything here, so a '|' or '>' between them still splits or redirects.
 */
#include "dos/session/command_parse.h"

#include <cstring>

namespace mivo {

bool isArgumentDelimiter(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

std::string_view skipDelimiters(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isArgumentDelimiter(text[i])) ++i;
    return text.substr(i);
}

namespace {

// Commas, semicolons and '=' do not end a file name here, though they do separate arguments.
bool endsRedirectName(char c) { return c == ' ' || c == '\t' || c == '<' || c == '>' || c == '|'; }

SimpleCommand takeRedirections(std::string_view part) {
    SimpleCommand cmd;
    std::size_t i = 0;
    while (i < part.size()) {
        char c = part[i];
        if (c != '<' && c != '>') {
            // Text after a redirection still belongs to the command: "SORT <A /R" gives the text
            // "SORT  /R" and the input "A". When a direction is given twice, the later name
            // replaces the earlier one.
            cmd.text += c;
            ++i;
            continue;
        }
        bool append = false;
        ++i;
        if (c == '>' && i < part.size() && part[i] == '>') {
            append = true;
            ++i;
        }
        while (i < part.size() && (part[i] == ' ' || part[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < part.size() && !endsRedirectName(part[i])) ++i;
        std::string name(part.substr(start, i - start));
        if (c == '<') {
            cmd.input = name;
        } else {
            cmd.output = name;
            cmd.append = append;
        }
    }
    return cmd;
}

}  // namespace

std::vector<SimpleCommand> splitCommandLine(std::string_view line) {
    std::vector<SimpleCommand> out;
    std::size_t i = 0;
    for (;;) {
        std::size_t bar = line.find('|', i);
        std::string_view part = line.substr(i, bar == std::string_view::npos ? std::string_view::npos : bar - i);
        out.push_back(takeRedirections(part));
        if (bar == std::string_view::npos) break;
        // After a trailing '|' this equals the line's length, which substr still accepts, so the
        // last command comes out empty rather than being dropped.
        i = bar + 1;
    }
    return out;
}

CommandWord splitCommandWord(std::string_view text) {
    text = skipDelimiters(text);
    // Besides the delimiters, '/', '+' and '"' end the word and stay at the front of the tail, so
    // "DIR/W" gives "DIR" and "/W".
    std::size_t i = 0;
    while (i < text.size() && !isArgumentDelimiter(text[i]) && !std::strchr("/+\"", text[i]) && text[i] != '\0') ++i;
    return CommandWord{std::string(text.substr(0, i)), std::string(text.substr(i))};
}

std::vector<std::string> splitArguments(std::string_view tail) {
    std::vector<std::string> args;
    std::string cur;
    auto flush = [&] {
        if (!cur.empty()) args.push_back(cur);
        cur.clear();
    };
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (isArgumentDelimiter(c)) {
            flush();
        } else if (c == '/') {
            flush();
            cur += c;
            // A switch takes one character after its slash, and what follows starts a new
            // argument: "A:/W" gives "A:" and "/W", while "/10" gives "/1" and "0".
            if (i + 1 < tail.size() && !isArgumentDelimiter(tail[i + 1])) cur += tail[++i];
            flush();
        } else {
            cur += c;
        }
    }
    flush();
    return args;
}

}  // namespace mivo
