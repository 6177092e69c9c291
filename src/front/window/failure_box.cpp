#include "front/window/failure_box.h"

#include <SDL.h>

#include "front/audio/sdl_library.h"

namespace mivo {
namespace {

void dropLogMessage(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

bool showFailureBox(const std::string& message) {
    std::string error;
    SdlLibrary* lib = SdlLibrary::get(error);
    if (!lib) return false;
    auto show = lib->function<decltype(&::SDL_ShowSimpleMessageBox)>("SDL_ShowSimpleMessageBox");
    auto logTo = lib->function<decltype(&::SDL_LogSetOutputFunction)>("SDL_LogSetOutputFunction");
    if (!show) return false;
    if (logTo) logTo(dropLogMessage, nullptr);
    // SDL needs no initialising for a message box: it opens its own
    // connection to the display, and fails at once where there is none.
    QuietStderr quiet;
    return show(SDL_MESSAGEBOX_ERROR, "Mivo", message.c_str(), nullptr) == 0;
}

}  // namespace mivo
