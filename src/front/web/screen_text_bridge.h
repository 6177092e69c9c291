// The screen as text in the page, for screen readers (page/mivo-a11y.js):
// the text view beside the canvas and, at a key wait, what changed since the
// last one, to be announced.
#pragma once
#include <string>

namespace mivo::page {

// `whole`: the screen's text; `changes`: what to announce now (may be empty).
void showScreenText(const std::string& whole, const std::string& changes);

}  // namespace mivo::page
