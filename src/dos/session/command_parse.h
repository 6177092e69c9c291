// Taking a DOS command line apart: pipes, redirections, the command word and
// its arguments, as the DOS 2 command interpreter does it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

// One command of a line, its redirections taken out.
struct SimpleCommand {
    std::string text;    // the command and its arguments
    std::string input;   // "<FILE", or empty
    std::string output;  // ">FILE" or ">>FILE", or empty
    bool append = false;
};

// Splits a line at '|' and takes each part's redirections out.
std::vector<SimpleCommand> splitCommandLine(std::string_view line);

// The command word and the rest of the line after it (the command tail,
// which begins with the delimiter that ended the word).
struct CommandWord {
    std::string word;
    std::string tail;
};
CommandWord splitCommandWord(std::string_view text);

// Whether a character separates arguments: blank, tab, comma, semicolon, equals.
bool isArgumentDelimiter(char c);

// The arguments of a command tail. A switch ("/W") is an argument of its
// own even when written against a name ("A:/W", "X.COM/V").
std::vector<std::string> splitArguments(std::string_view tail);

// The text with blanks and delimiters taken off its front.
std::string_view skipDelimiters(std::string_view text);

}  // namespace mivo
