// The SDL video and event functions the window uses, looked up in the SDL
// library loaded at run time (front/audio's SdlLibrary): nothing of SDL is
// linked, so the terminal and headless runs never load it.
#pragma once
#include <SDL.h>

#include <string>

namespace mivo {

struct SdlVideo {
    decltype(&::SDL_SetHint) setHint = nullptr;
    decltype(&::SDL_LogSetOutputFunction) logSetOutputFunction = nullptr;
    decltype(&::SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&::SDL_GetError) getError = nullptr;
    decltype(&::SDL_GetCurrentVideoDriver) getCurrentVideoDriver = nullptr;
    decltype(&::SDL_GetDisplayUsableBounds) getDisplayUsableBounds = nullptr;
    decltype(&::SDL_CreateWindow) createWindow = nullptr;
    decltype(&::SDL_DestroyWindow) destroyWindow = nullptr;
    decltype(&::SDL_SetWindowMinimumSize) setWindowMinimumSize = nullptr;
    decltype(&::SDL_SetWindowFullscreen) setWindowFullscreen = nullptr;
    decltype(&::SDL_GetWindowFlags) getWindowFlags = nullptr;
    decltype(&::SDL_GetWindowSurface) getWindowSurface = nullptr;
    decltype(&::SDL_UpdateWindowSurface) updateWindowSurface = nullptr;
    decltype(&::SDL_CreateRGBSurfaceWithFormatFrom) createSurfaceFrom = nullptr;
    decltype(&::SDL_FreeSurface) freeSurface = nullptr;
    decltype(&::SDL_UpperBlit) blitSurface = nullptr;
    decltype(&::SDL_WaitEvent) waitEvent = nullptr;
    decltype(&::SDL_WaitEventTimeout) waitEventTimeout = nullptr;
    decltype(&::SDL_PollEvent) pollEvent = nullptr;
    decltype(&::SDL_GetModState) getModState = nullptr;
    decltype(&::SDL_StartTextInput) startTextInput = nullptr;

    // Looks the functions up; false with `error` set when SDL is missing or
    // lacks one of them.
    bool load(std::string& error);
};

}  // namespace mivo
