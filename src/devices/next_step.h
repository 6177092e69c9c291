// What the player does next outside the Mivo's screen: put a diskette into
// a drive, or restart the machine with a diskette in it. The program that
// asks says so through the Host just before it waits; each front-end words
// it its own way, and the trace names it (@hint ACTION DRIVE DISKETTE).
#pragma once
#include <string>

namespace mivo {

struct NextStep {
    enum class Action { Insert, Restart };
    // The diskette by its part in the installation, not by a shelf name.
    enum class Diskette { Options, Dos, Backup, Application, Blank, Source, Target };
    // The key that goes on once the diskette is in: any key, Enter, or a restart.
    enum class Key { Any, Enter, Restart };

    Action action = Action::Insert;
    char drive = 'A';
    Diskette diskette = Diskette::Dos;
    Key key = Key::Any;
    // A command to type once the machine has restarted ("OPTSET"), or empty.
    std::string command;

    bool operator==(const NextStep&) const = default;
};

const char* nextStepActionName(NextStep::Action action);        // insert, restart
const char* nextStepDisketteName(NextStep::Diskette diskette);  // options, dos, backup, app, blank, source, target
// "@hint insert A dos"
std::string hintTraceLine(const NextStep& step);

// The steps the installation asks for.
NextStep insertStep(NextStep::Diskette diskette, NextStep::Key key = NextStep::Key::Any);
NextStep restartStep(NextStep::Diskette diskette, std::string command = {});

}  // namespace mivo
