// Critical disk errors: "Not ready error reading drive A" and the question
// "Abort, Retry, Ignore?", as DOS asks it on the console.
#pragma once
#include <utility>

#include "dos/session/dos_session.h"
#include "drives/disk_error.h"

namespace mivo {

enum class CriticalAnswer { Abort, Retry, Ignore };

// Whether an error kind is one that DOS puts to the user (not ready, write
// protected, media and device errors), rather than one the command reports
// itself (file not found, disk full).
bool isCriticalError(int kind);

// The message line for a critical error: "Write protect error writing drive A".
std::string criticalErrorMessage(const DiskError& e);

// Shows the message and asks; reads A, R or I in either case.
CriticalAnswer askCriticalError(DosSession& s, const DiskError& e);
// The same question after a message of a device's own ("... writing device PRN").
CriticalAnswer askCriticalQuestion(DosSession& s, const std::string& message);

// Runs `op`; on a critical disk error asks the user: Retry runs it again,
// Abort and Ignore end the command (CommandAbort). Other disk errors, and
// what DOS refuses itself (a read-only file, a full root), pass on.
template <class Op>
auto withRetry(DosSession& s, Op&& op) -> decltype(op()) {
    for (;;) {
        try {
            return op();
        } catch (const DiskError& e) {
            if (!isCriticalError(e.kind) || e.refusal != Refusal::None) throw;
            if (askCriticalError(s, e) != CriticalAnswer::Retry) throw CommandAbort{};
        }
    }
}

}  // namespace mivo
