/*
 * Passes the screen's text and its changes to the page's mivoA11y object, and does nothing on a
 * page that does not define it.
 */
#include "front/web/screen_text_bridge.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, mivo_page_screen_text, (const char* whole, const char* changes), {
    if (typeof mivoA11y !== "undefined") mivoA11y.screen(UTF8ToString(whole), UTF8ToString(changes));
});
// clang-format on

namespace mivo::page {

void showScreenText(const std::string& whole, const std::string& changes) {
    mivo_page_screen_text(whole.c_str(), changes.c_str());
}

}  // namespace mivo::page
