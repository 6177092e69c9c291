// The simulated Mivo: its display, keyboard, speaker, model byte, stage
// marker and drives, with the front-end (Host) that runs it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devices/host.h"
#include "devices/keyboard.h"
#include "devices/screen.h"
#include "devices/stage_marker.h"
#include "drives/drive.h"
#include "drives/faults.h"
#include "shelf/machine_folder.h"

namespace mivo {

inline constexpr std::uint8_t kMivoModel = 253;

class Machine {
  public:
    Machine(Host& frontEnd, MachineFolder machineFolder);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Host& host;
    MachineFolder folder;
    StageMarker marker;
    Screen screen;
    Keyboard keyboard;
    FaultQueue faults;
    Drive driveA{'A', &faults};
    Drive driveC{'C', &faults};  // the memory disk: instant
    DisketteTiming driveATiming{host};
    std::uint8_t model = kMivoModel;
    // When drive A: is mapped to a host folder by the command line, the shelf
    // does not decide what is in it until a diskette is changed.
    bool driveAFixed = false;
    // The diskettes the shelf came with that can be put back as they came
    // (set up with the machine folder; none: nothing to put back). Built
    // when first asked for, not at every start.
    const std::vector<DisketteImage>& (*originalDiskettes)() = nullptr;

    Drive* drive(char letter);
    // Saves what DOS changed on the diskettes in the drives; a failure is
    // told (the host's notice) and the run goes on.
    void saveDiskettes();
    // Saves the diskettes, then blocks until the keyboard buffer holds a key
    // (the host's wait: it may change the diskette, restart, power off...).
    void waitForKeys(WaitIdiom idiom);

    // Sounds the speaker at 800 Hz for 4 ticks; a second beep first waits for
    // the tone before it to end.
    void beep();
    void stopTone() {
        toneEnd_ = 0;
        host.silence(*this);
    }
    static constexpr double kToneSeconds = 4.0 / 18.2;
    // When the tone sounding (or the last one) ends, on the host's clock.
    double toneEnd() const { return toneEnd_; }

    // Puts a shelf diskette (a name: one entry directly on the shelf) or a
    // folder of the user's (a path: anything with a '/') into drive A:; empty
    // ejects. Returns false with `error`, the drive as it was, when the name
    // is not on the shelf, the path names no folder or image file, is not
    // allowed (driveFolderAllowed), or the drive state cannot be recorded.
    bool insertDiskette(const std::string& nameOrPath, std::string& error);
    // Mounts drive A: from what the machine folder records: only a shelf name
    // is taken from it, never a path.
    void mountRecordedDiskette();
    // Whether drive `letter` may be mapped to `hostFolder`: false with `error`
    // when it is, or holds, the machine folder, or lies inside it and is not
    // a diskette on the shelf (nor, for C:, the machine's own C/).
    bool driveFolderAllowed(const std::filesystem::path& hostFolder, std::string& error, char letter = 'A') const;
    std::string disketteName() const { return disketteName_; }

    void trace(std::string_view line, bool withDump = false) {
        if (host.tracing()) host.trace(*this, line, withDump);
    }

  private:
    double toneEnd_ = 0;
    std::string disketteName_;
};

// Whether `path` can go into a drive as a diskette: a folder or a regular
// file (an image), links followed; false with a one-line reason when it
// names nothing, a FIFO, a device or a socket.
bool diskettePathUsable(const std::filesystem::path& path, std::string& error);

}  // namespace mivo
