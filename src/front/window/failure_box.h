// A failure said in a message box, for a run started from the desktop, where
// nobody reads standard error.
#pragma once
#include <string>

namespace mivo {

// Shows `message` in a modal message box titled "Mivo" and waits until the
// user closes it. False when no box could be shown (no libSDL2, no display):
// the caller has said it on standard error anyway.
bool showFailureBox(const std::string& message);

}  // namespace mivo
