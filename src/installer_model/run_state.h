// The state one run of the installer keeps: all of it starts afresh in every run.
#pragma once
#include <string>

#include "console/palette.h"

namespace mivo {

// The eight colour roles of the application-diskette diagram.
struct InstallColours {
    int optionsFrame = 0, optionsTitle = 0, optionsLabel = 0, driverFrame = 0, driverText = 0, applicationFrame = 0,
        applicationTitle = 0, applicationLabel = 0;
};

struct RunState {
    int stage = 0;              // the run's working copy of the stage marker
    int entryKey = 0;           // key code that left the introduction (kSkipPathKeyCode: skip path)
    std::string quote;          // the double quote, as a one-character text
    std::string extraCommand1;  // optional batch lines for the resume batch
    std::string extraCommand2;
    std::string errorMessage;  // set by the disk-error trap
    bool videoSectionChosen = false;
    int enteredAsStage4 = 0;
    bool patchAttempt = false;  // a CONFIG.SYS patch is under way
    Palette palette;
    InstallColours install;
};

}  // namespace mivo
