// The state one run of the installer keeps: all of it starts afresh in every run.
#pragma once
#include <string>

namespace mivo {

// Palette roles: colour numbers that screens refer to by role.
struct Palette {
    int body = 0, highlight = 0, emphasis = 0, prompt = 0, label = 0, option = 0, diagram = 0,
        frame = 0, title = 0, background = 0, boxEdge = 0;
    static Palette standard() {
        Palette p;
        p.body = 15;
        p.highlight = 11;
        p.emphasis = 12;
        p.prompt = 14;
        p.label = 14;
        p.option = 10;
        p.diagram = 0;
        p.frame = 11;
        p.title = 12;
        p.background = 1;
        p.boxEdge = 15;
        return p;
    }
};

// The eight colour roles of the application-diskette diagram.
struct InstallColours {
    int optionsFrame = 0, optionsTitle = 0, optionsLabel = 0, driverFrame = 0, driverText = 0,
        applicationFrame = 0, applicationTitle = 0, applicationLabel = 0;
};

struct RunState {
    int stage = 0;                  // the run's working copy of the stage marker
    int entryKey = 0;               // key code that left the introduction (kSkipPathKeyCode: skip path)
    std::string quote;              // the double quote, as a one-character text
    std::string extraCommand1;      // optional batch lines for the resume batch
    std::string extraCommand2;
    std::string errorMessage;       // set by the disk-error trap
    bool videoSectionChosen = false;
    int enteredAsStage4 = 0;
    bool patchAttempt = false;      // a CONFIG.SYS patch is under way
    Palette palette;
    InstallColours install;
};

}  // namespace mivo
