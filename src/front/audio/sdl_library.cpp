/*
 * Loads SDL2 once per process and looks up its functions by name; separately, silences standard
 * error for a scope by pointing descriptor 2 at /dev/null.
 */
#include "front/audio/sdl_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace mivo {

SdlLibrary* SdlLibrary::get(std::string& error) {
    static std::once_flag once;
    static SdlLibrary* library = nullptr;
    static std::string loadError;
    // A failed load is remembered too: later calls return null with the same message and do not
    // try again.
    std::call_once(once, [] {
        // Never unloaded: SDL leaves threads and handlers behind that must
        // outlive any one user.
        void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (handle) {
            library = new SdlLibrary(handle);
        } else {
            const char* why = dlerror();
            loadError = why ? why : "libSDL2-2.0.so.0 cannot be loaded";
        }
    });
    if (!library) error = loadError;
    return library;
}

void* SdlLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink < 0) return;
    // The duplicate is numbered 3 or higher, clear of the standard streams. If saved_ stays -1,
    // the destructor restores nothing.
    saved_ = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0 && dup2(sink, 2) < 0) {
        close(saved_);
        saved_ = -1;
    }
    close(sink);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    // Flushed while descriptor 2 still leads to /dev/null, so text left in the buffer is dropped
    // as well.
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
}

}  // namespace mivo
