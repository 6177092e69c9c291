// The page's side of the browser front-end, as C++ sees it: the calls into
// the page's script (mivo-page.js) that draw, sound, show the machine's state,
// hand over what the user did, and wait. The waits suspend the program
// (Asyncify) on a promise the page resolves; none of them polls.
#pragma once
#include <cstdint>
#include <string>

#include "front/common/status_view.h"

namespace mivo::page {

// Suspends until the user does something (a key, a control of the page) or,
// with `timeoutMs` >= 0, until that many milliseconds have passed.
void awaitEvent(double timeoutMs);
// Lets the browser run its tasks (events, painting) and comes straight back.
void yieldToBrowser();
// The oldest thing the user did that the program has not taken yet, as a
// key-script token ("a", "<Enter>", "{A=dos}", "<WriteProtect>"); empty when
// none is pending.
std::string takeInput();
// Whether the page has input waiting that the program has not taken.
bool inputPending();

// Milliseconds on the page's monotonic clock.
double clockMs();

// Draws an RGBA picture on the canvas.
void drawPicture(const std::uint8_t* rgba, int width, int height);

// The machine's state beside the picture: the diskette in A: (empty: none),
// its write-protect tab, Caps Lock, the drive light and what the drive does,
// a message for the user, and the next step in the page's words.
void showStatus(const StatusView& status);

// The program waits for a key (mivoWaiting() reads it with the input queue).
void setWaitingForKey(bool waiting);

// The speaker: an 800 Hz tone of `seconds` from now; silence cuts it.
void playTone(double seconds);
void silenceTone();

// Saves the machine folder to the browser's storage and returns when it is
// saved: true, or false when it could not be (the page has said why).
bool saveToStorage();
// Starts saving it and returns at once; later saves wait for this one.
void startSaving();

// The machine is on (true) or switched off; while off, waits until the page's
// power switch turns it on again.
void setPowered(bool on);
void awaitPowerOn();

}  // namespace mivo::page
