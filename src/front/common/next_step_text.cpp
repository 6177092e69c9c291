/*
 * Builds the one-line hint for the next step in two wordings that share one decision. Each takes
 * the diskette's words, tests whether a shelf diskette is already in the drive, and from that and
 * the action picks a restart, a key press, or putting the diskette in first. A command to type, if
 * the step has one, goes last.
 */
#include "front/common/next_step_text.h"

namespace mivo {
namespace {

// The diskette as the player finds it: the built-in ones by their shelf names.
std::string disketteWords(NextStep::Diskette d) {
    switch (d) {
        case NextStep::Diskette::Options: return "options";
        case NextStep::Diskette::Dos: return "dos";
        case NextStep::Diskette::Application: return "app";
        case NextStep::Diskette::Backup: return "your DOS backup";
        case NextStep::Diskette::Blank: return "a blank diskette";
        case NextStep::Diskette::Source: return "the SOURCE";
        case NextStep::Diskette::Target: return "the TARGET";
    }
    // Reached only by a value outside the enumerators, so the hint still reads as a sentence.
    return "the diskette";
}

// Only the built-in diskettes have a name to find on the shelf.
bool namedOnShelf(NextStep::Diskette d) {
    return d == NextStep::Diskette::Options || d == NextStep::Diskette::Dos || d == NextStep::Diskette::Application;
}

std::string keyWords(NextStep::Key key) {
    switch (key) {
        case NextStep::Key::Any: return "press a key";
        case NextStep::Key::Enter: return "press Enter";
        case NextStep::Key::Restart: return "F12";
    }
    return "press a key";
}

// The shelf name a key-script token puts in: the built-in diskettes by
// theirs, any other as NAME.
std::string tokenName(NextStep::Diskette d) { return namedOnShelf(d) ? disketteWords(d) : "NAME"; }

}  // namespace

std::string nextStepText(const NextStep& step, std::string_view inDriveA) {
    const std::string drive = std::string(1, step.drive) + ":";
    const std::string disk = disketteWords(step.diskette);
    // Only a shelf name can match: the other diskettes have descriptive words here, which say
    // nothing about what is in the drive.
    const bool inPlace = namedOnShelf(step.diskette) && inDriveA == disk;
    std::string text = "Next: ";
    if (step.action == NextStep::Action::Restart) {
        // A diskette without a shelf name cannot be checked, so the hint names it as a condition
        // of the restart. With "options" in the drive, a restart on dos gives "F11, put in dos,
        // then F12".
        text += inPlace || !namedOnShelf(step.diskette) ? "F12 with " + disk + " in " + drive
                                                        : "F11, put in " + disk + ", then F12";
    } else if (inPlace) {
        text += disk + " is in " + drive + ", " + keyWords(step.key);
    } else {
        text += "F11, put in " + disk + ", then " + keyWords(step.key);
    }
    if (!step.command.empty()) text += ", type " + step.command;
    return text;
}

std::string nextStepWords(const NextStep& step, std::string_view inDriveA, bool withTokens) {
    const std::string drive = std::string(1, step.drive) + ":";
    const std::string disk = disketteWords(step.diskette);
    const bool inPlace = namedOnShelf(step.diskette) && inDriveA == disk;
    // The token takes the drive letter without its colon: dos in A: gives " ({A=dos})", and a
    // blank diskette gives " ({A=NAME})".
    const std::string putIn = "put " + disk + " in drive " + drive +
                              (withTokens ? " ({" + drive.substr(0, 1) + "=" + tokenName(step.diskette) + "})" : "");
    const std::string restart = std::string("restart") + (withTokens ? " (<Ctrl-Alt-Del>)" : "");
    // The restart key is worded here because keyWords() would answer "F12", which readers of this
    // wording do not have.
    const std::string key = step.key == NextStep::Key::Restart ? restart : keyWords(step.key);
    std::string text = "Next: ";
    if (step.action == NextStep::Action::Restart) {
        text += inPlace || !namedOnShelf(step.diskette) ? restart + " with " + disk + " in drive " + drive
                                                        : putIn + ", then " + restart;
    } else if (inPlace) {
        text += disk + " is in drive " + drive + ", " + key;
    } else {
        text += putIn + ", then " + key;
    }
    if (!step.command.empty()) text += ", then type " + step.command;
    return text;
}

}  // namespace mivo
