/*
 * Fills a table of SDL functions by looking up their names in the library opened at run time. A
 * name that is not found is noted and the search goes on; load succeeds only when all were found.
 * The entries may be called only after that, since a missed one is null.
 */
#include "front/window/sdl_video.h"

#include <type_traits>

#include "front/audio/sdl_library.h"

namespace mivo {

bool SdlVideo::load(std::string& error) {
    SdlLibrary* lib = SdlLibrary::get(error);
    if (!lib) return false;
    bool complete = true;
    auto find = [&](auto& fn, const char* name) {
        // The type comes from the field, so nothing checks that the name beside it belongs to the
        // same function.
        fn = lib->function<std::remove_reference_t<decltype(fn)>>(name);
        if (!fn) complete = false;
    };
    find(setHint, "SDL_SetHint");
    find(logSetOutputFunction, "SDL_LogSetOutputFunction");
    find(initSubSystem, "SDL_InitSubSystem");
    find(quitSubSystem, "SDL_QuitSubSystem");
    find(getError, "SDL_GetError");
    find(getCurrentVideoDriver, "SDL_GetCurrentVideoDriver");
    find(getDisplayUsableBounds, "SDL_GetDisplayUsableBounds");
    find(createWindow, "SDL_CreateWindow");
    find(destroyWindow, "SDL_DestroyWindow");
    find(setWindowMinimumSize, "SDL_SetWindowMinimumSize");
    find(setWindowFullscreen, "SDL_SetWindowFullscreen");
    find(getWindowFlags, "SDL_GetWindowFlags");
    find(getWindowSurface, "SDL_GetWindowSurface");
    find(updateWindowSurface, "SDL_UpdateWindowSurface");
    find(createSurfaceFrom, "SDL_CreateRGBSurfaceWithFormatFrom");
    find(freeSurface, "SDL_FreeSurface");
    // SDL_BlitSurface is only a macro in SDL's header; the function the library exports is
    // SDL_UpperBlit.
    find(blitSurface, "SDL_UpperBlit");
    find(waitEvent, "SDL_WaitEvent");
    find(waitEventTimeout, "SDL_WaitEventTimeout");
    find(pollEvent, "SDL_PollEvent");
    find(getModState, "SDL_GetModState");
    find(startTextInput, "SDL_StartTextInput");
    if (!complete) error = "libSDL2 lacks the video functions";
    return complete;
}

}  // namespace mivo
