// The batch interpreter: runs the session's batch file line by line until it
// ends, keeping its place as a byte offset.
#pragma once
#include <string>
#include <vector>

#include "dos/session/dos_session.h"

namespace mivo {

// Makes a batch file the running batch, from its first line. A batch that
// names another batch file hands over to it for good (there is no CALL).
void startBatch(DosSession& s, char drive, std::string path, std::vector<std::string> params);

// Ends the running batch (ECHO comes back on).
void endBatch(DosSession& s);

// Runs the session's batch until it ends.
void runBatch(DosSession& s);

// %0 to %9 replaced by the batch's parameters, %% by %, %NAME% by the
// environment string's value. A % with nothing to name stays as it is.
std::string substituteParameters(std::string_view line, const std::vector<std::string>& params, const Environment& env);

// Asks "Terminate batch job (Y/N)? " on the console; true for Y.
bool askTerminateBatch(DosSession& s);

}  // namespace mivo
