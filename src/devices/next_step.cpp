/*
 * Builds the steps a player is asked to take and spells them as trace words. The key and the
 * command stay in the step for front-ends; the trace line leaves them out.
 */
#include "devices/next_step.h"

namespace mivo {

const char* nextStepActionName(NextStep::Action action) {
    switch (action) {
        case NextStep::Action::Insert: return "insert";
        case NextStep::Action::Restart: return "restart";
    }
    return "insert";
}

const char* nextStepDisketteName(NextStep::Diskette diskette) {
    switch (diskette) {
        case NextStep::Diskette::Options: return "options";
        case NextStep::Diskette::Dos: return "dos";
        case NextStep::Diskette::Backup: return "backup";
        // The trace word is shorter than the enumerator here, so the two can't be derived from
        // each other.
        case NextStep::Diskette::Application: return "app";
        case NextStep::Diskette::Blank: return "blank";
        case NextStep::Diskette::Source: return "source";
        case NextStep::Diskette::Target: return "target";
    }
    return "dos";
}

std::string hintTraceLine(const NextStep& step) {
    // Starting from a std::string makes each + join text; on bare pointers and chars it would be
    // arithmetic.
    return std::string("@hint ") + nextStepActionName(step.action) + ' ' + step.drive + ' ' +
           nextStepDisketteName(step.diskette);
}

NextStep insertStep(NextStep::Diskette diskette, NextStep::Key key) {
    return NextStep{NextStep::Action::Insert, 'A', diskette, key, {}};
}

NextStep restartStep(NextStep::Diskette diskette, std::string command) {
    // Both builders fix the drive as A; this one also fixes the key as Restart.
    return NextStep{NextStep::Action::Restart, 'A', diskette, NextStep::Key::Restart, std::move(command)};
}

}  // namespace mivo
