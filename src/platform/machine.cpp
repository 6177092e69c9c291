/*
 * Finds drives by letter, times the beeps and changes the diskette in drive A, which is recorded
 * in the machine folder first and then mounted from that record.
 */
#include "platform/machine.h"

#include <cctype>

namespace mivo {

Drive* Machine::drive(char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'A': return &driveA;
        case 'C': return &driveC;
        default: return nullptr;
    }
}

void Machine::beep() {
    double t = host.now();
    // A beep during the last tone waits for its end, so tones do not overlap.
    if (t < toneEnd_) {
        host.sleepUntil(toneEnd_);
        t = toneEnd_;
    }
    toneEnd_ = t + kToneSeconds;
    trace("@beep");
    host.tone(*this);
}

bool Machine::insertDiskette(const std::string& nameOrPath, std::string& error) {
    if (!folder.setDisketteInA(nameOrPath, error)) return false;
    driveAFixed = false;
    mountRecordedDiskette();
    return true;
}

void Machine::mountRecordedDiskette() {
    // insertDiskette clears this flag first, or its mount would be skipped.
    if (driveAFixed) return;
    disketteName_ = folder.disketteInA();
    if (disketteName_.empty()) {
        driveA.eject();
    } else {
        driveA.mount(folder.disketteFolder(disketteName_), kDisketteCapacity);
    }
}

}  // namespace mivo
