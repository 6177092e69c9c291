// The disk-error trap: every failing disk operation of a run comes here.
//
// What follows a failure is decided by a pure rule table over the error kind,
// the failing operation as the installer tells them apart, and whether the
// install flow was entered as stage 4. The trap then acts on that decision.
#pragma once
#include <optional>
#include <string>

#include "drives/disk_error.h"
#include "installer_model/run.h"

namespace mivo {

// The failing operations that the trap tells apart.
enum class FailingOperation {
    ReadingOpen,         // a patch attempt opens a:CONFIG.SYS for reading
    WritingOpen,         // a patch attempt creates the new a:config.sys
    OtherPatchStep,      // any other step of a patch attempt
    CreatingBootConfig,  // the first run creates C:config.sys
    OutsidePatch,        // anything else, outside a patch attempt
};

enum class TrapOutcome {
    ErrorScreen,    // the message above the install diagram, then the patch prompt again
    ResumeWriting,  // the patch goes on at its writing step, with no old lines
    RebootScreen,   // "Reboot your Mivo ..." and the end of the run
    FailureScreen,  // a failure outside a patch: the message, a key, the end of the run
};

struct TrapDecision {
    TrapOutcome outcome;
    int rule = 0;                        // the rule that decided (1 to 9), 0 outside a patch
    std::optional<std::string> message;  // set by rules 1 and 3 to 7; else errorMessage stays
    bool operator==(const TrapDecision&) const = default;
};

// The rule table: a pure function of the error kind, the failing operation and
// enteredAsStage4. `quote` is the run's double quote.
TrapDecision decideTrap(int kind, FailingOperation op, int enteredAsStage4, const std::string& quote = "\"");

// Which operation a failure belongs to: the drive's operation, the drive and
// file, and whether a patch attempt is under way.
FailingOperation classifyFailure(const DiskError& error, bool patchAttempt);

// The message for a failure outside a patch attempt ("Cannot write to drive C:...").
std::string outsideFailureMessage(const DiskError& error);

// Chooses what follows a failure and returns that step.
Step diskErrorTrap(Run& run, const DiskError& error);

}  // namespace mivo
