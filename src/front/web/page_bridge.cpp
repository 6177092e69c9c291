/*
 * Joins the C++ functions of mivo::page to the page's script. Each wrapper but clockMs, which asks
 * Emscripten for the time, goes through a function whose JavaScript body calls mivoPage. The
 * EM_ASYNC_JS bodies await a promise and so suspend the C++ caller until it settles; the plain
 * EM_JS ones do not suspend it. Flags cross as ints and text as UTF-8 in the program's memory.
 */
#include "front/web/page_bridge.h"

#include <emscripten.h>

#include "front/common/next_step_text.h"
#include "front/common/status_text.h"

// The script side of each call is a method of the page's `mivoPage` object
// (page/mivo-page.js).

// clang-format off
EM_ASYNC_JS(void, mivo_page_await_event, (double timeoutMs), { await mivoPage.nextEvent(timeoutMs); });
EM_ASYNC_JS(void, mivo_page_yield, (), { await mivoPage.nextTask(); });
// clang-format off
EM_JS(int, mivo_page_take_input, (char* buffer, int size), {
    const token = mivoPage.takeInput();
    return token ? stringToUTF8(token, buffer, size) : 0;
});
// clang-format on
EM_JS(int, mivo_page_input_pending, (), { return mivoPage.inputPending() ? 1 : 0; });
// The subarray is a view of the program's memory, not a copy, so the pixels hold only until the
// buffer is next written or freed.
EM_JS(void, mivo_page_draw, (const unsigned char* rgba, int width, int height),
      { mivoPage.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
EM_JS(void, mivo_page_status,
      (const char* diskette, int writeProtected, int capsLock, int light, const char* message, const char* driveWork,
       const char* nextStep),
      {
          mivoPage.status(UTF8ToString(diskette), !!writeProtected, !!capsLock, !!light, UTF8ToString(message),
                          UTF8ToString(driveWork), UTF8ToString(nextStep));
      });
EM_JS(void, mivo_page_waiting, (int waiting), { mivoPage.setWaiting(!!waiting); });
EM_JS(void, mivo_page_tone, (double seconds), { mivoPage.tone(seconds); });
EM_JS(void, mivo_page_silence, (), { mivoPage.silence(); });
EM_ASYNC_JS(int, mivo_page_save, (), { return (await mivoPage.save()) ? 1 : 0; });
// The promise is not awaited here, so the caller learns nothing of how the save went.
EM_JS(void, mivo_page_start_saving, (), { mivoPage.save(); });
EM_JS(void, mivo_page_powered, (int on), { mivoPage.setPowered(!!on); });
EM_ASYNC_JS(void, mivo_page_await_power_on, (), { await mivoPage.powerOnRequest(); });
// clang-format on

namespace mivo::page {

void awaitEvent(double timeoutMs) { mivo_page_await_event(timeoutMs); }
void yieldToBrowser() { mivo_page_yield(); }

std::string takeInput() {
    // stringToUTF8 writes a terminating null within the given size, so a token can have at most
    // 511 bytes.
    char buffer[512];
    int n = mivo_page_take_input(buffer, static_cast<int>(sizeof buffer));
    // The count leaves out the null. Zero gives an empty string, which tells the caller that
    // nothing is pending.
    return std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

bool inputPending() { return mivo_page_input_pending() != 0; }

double clockMs() { return emscripten_get_now(); }

void drawPicture(const std::uint8_t* rgba, int width, int height) { mivo_page_draw(rgba, width, height); }

void showStatus(const StatusView& s) {
    // What the drive does and the next step, in the page's words (its
    // controls are named on it: no F11 or F12).
    std::string work;
    for (char32_t c : driveWorkText(s.driveLight, s.driveWriting)) work += static_cast<char>(c);
    const std::string next = s.nextStep ? nextStepWords(*s.nextStep, s.diskette, false) : std::string();
    // The script turns these pointers into its own strings during the call, so work and next need
    // to live no longer than this function.
    mivo_page_status(s.diskette.c_str(), s.writeProtected, s.capsLock, s.driveLight, s.notice.c_str(), work.c_str(),
                     next.c_str());
}

void setWaitingForKey(bool waiting) { mivo_page_waiting(waiting); }
void playTone(double seconds) { mivo_page_tone(seconds); }
void silenceTone() { mivo_page_silence(); }
bool saveToStorage() { return mivo_page_save() != 0; }
void startSaving() { mivo_page_start_saving(); }
void setPowered(bool on) { mivo_page_powered(on); }
void awaitPowerOn() { mivo_page_await_power_on(); }

}  // namespace mivo::page
