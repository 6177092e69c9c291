// SDL2, loaded at run time on first use: the program links no SDL, so runs
// that never sound a tone (or open a window) pay nothing for it.
#pragma once
#include <string>

namespace mivo {

class SdlLibrary {
  public:
    // The process's one copy of the library, loaded on the first call; null
    // (with `error` set) when libSDL2 is not installed.
    static SdlLibrary* get(std::string& error);

    // The address of an SDL function, cast to its declared type: call as
    // `lib.function<decltype(&::SDL_Init)>("SDL_Init")`. Null when missing.
    template <typename Fn>
    Fn function(const char* name) const {
        return reinterpret_cast<Fn>(symbol(name));
    }

  private:
    explicit SdlLibrary(void* handle) : handle_(handle) {}
    void* symbol(const char* name) const;

    void* handle_;
};

// While alive, anything written to the process's standard error is dropped:
// the sound and video back-ends print their own complaints there, and on a
// terminal they would land in the middle of the Mivo's screen.
class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace mivo
